// The keys of a clear as the game logs them: the selection keys between two
// pieces, and the replay of logged keys by the game's own puzzle model.
#pragma once
#include <string>
#include <string_view>

#include "rules/stage_layout.h"

namespace solver {

// The fewest Space and Return presses from the controlled piece (colour,
// index) to another, in the order the game logs them.
std::string selectionKeys(int fromColour, int fromIndex, int toColour, int toIndex);

// The logged keys applied one by one to the stage by the game's own puzzle
// model: the number of moves made, and the number of keys used when the stage
// was cleared (the game tests for a clear after every key); -1 when it never was. The moves in
// which the partner was held back are counted by what held it: the tools a
// clear uses.
struct Replay {
    int moves = 0;
    int keysUntilClear = -1;
    int heldByWall = 0;
    int heldByObstacle = 0;
    int heldByPiece = 0;
};
Replay replayKeys(const StageCodes& codes, std::string_view keys);

}  // namespace solver

// The stage solver: fewest moves to clear a stage, and the keys the game would log.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/stage_layout.h"

namespace solver {

struct Options {
    // Distinct states kept before the search gives up (about 24 bytes each).
    std::uint64_t maxStates = 80'000'000;
};

enum class Outcome { Solved, Unsolvable, GaveUp };

struct Result {
    Outcome outcome = Outcome::GaveUp;
    std::string reason;            // why a stage cannot be cleared, or why the search stopped
    bool searched = false;         // false when the verdict needed no search
    int moves = -1;                // fewest moves, when solved
    int startBound = -1;           // the distance tables' lower bound at the start
    std::string keys;              // one optimal clear as the game logs it: ' ', '\r', 'H', 'P', 'M', 'K'
    std::uint64_t statesStored = 0;    // distinct states generated
    std::uint64_t statesExpanded = 0;  // states whose moves were tried
    double seconds = 0;
};

// A* over the positions of all twelve pieces (the two pieces of a colour are
// interchangeable), guided by a per-colour distance table that is exact for
// a colour moving on its own among walls and obstacles while any other piece
// may or may not hold its partner back; the tables never overestimate, so the
// first clear found is optimal.
Result solve(const StageCodes& codes, const Options& options = {});

// The colours with goals that cannot reach them while every other piece
// stays on its start cell: the stage forces them to wait for the others.
std::vector<int> interlockedColours(const StageCodes& codes);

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

// The fewest Space and Return presses from the controlled piece (colour,
// index) to another, in the order the game logs them.
std::string selectionKeys(int fromColour, int fromIndex, int toColour, int toIndex);

// "solved", "unsolvable" or "gave up".
const char* outcomeText(Outcome outcome);

}  // namespace solver

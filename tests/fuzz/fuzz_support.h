// Shared by the fuzz targets: the board invariants every target checks
// (fuzz_checks.cpp, over the puzzle's rules alone) and, for the targets that
// run the game, a scratch directory to run in and a fresh game for every
// input (fuzz_game.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "rules/puzzle.h"

// libFuzzer's entry point, defined by each target; the replay program calls it
// for every file of a corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Ends the run at once (a crash for libFuzzer) when the condition is false.
#define FUZZ_CHECK(condition, what) ::fuzz::check((condition), (what), __FILE__, __LINE__)
void check(bool condition, const char* what, const char* file, int line);

// ---- the game's targets ----

// The first call makes a scratch directory under /tmp and enters it; it is
// removed when the program ends. Later calls only empty it.
void enterScratchDirectory();
void writeFile(const std::string& name, const std::string& bytes);

// A fresh machine and GameState, set up as start-up leaves them before the
// data files are read: the screen open, the goal symbols, the stage number
// texts, default best scores, plain sprites and the wall ring.
void freshGame();

// A small stage table: colour 1 on (3,4) and (6,4) with goals (4,4) and (5,4),
// the other colours parked on the bottom rows, two obstacles; every stage alike
// but for its name.
void useSmallStageTable();

// checkPuzzle and checkEveryMove of the game's puzzle.
void checkBoard();
void checkEveryMove();

// ---- every target ----

// Walls intact on the ring; inside, only empty cells, pieces 1..6 and
// obstacles; every piece of piecePos on a playing cell of its own holding its
// colour; exactly twelve piece cells.
void checkBoard(const BoardGrid& board, const PiecePositions& piecePos);
// The same for a puzzle's board, and the rest of its model in its bounds: the
// controlled piece, the goals, the count of pieces home.
void checkPuzzle(const Puzzle& puzzle);

// Every move the rule allows from the puzzle's board, for every piece and
// direction, made on a copy: each leaves a board that passes checkBoard, and
// moves only the piece and its partner, by one cell each.
void checkEveryMove(const Puzzle& puzzle);

}  // namespace fuzz

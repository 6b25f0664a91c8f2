// The placement of a stage's 36 cell codes on the board: goals, pieces, obstacles.
#pragma once
#include <array>
#include <cstdint>

#include "rules/move_rule.h"

// A stage file holds this many stages, chosen by the keys 1 .. 9 and 0.
constexpr int STAGE_COUNT = 10;
constexpr int STAGE_ITEMS = 36;
constexpr int COLOURS = 6;

// codes[1..36]; codes[0] is unused so that item numbers read as written.
using StageCodes = std::array<std::int16_t, STAGE_ITEMS + 1>;
// GoalGrid[x][y], x and y 1..8; row and column 0 are unused.
using GoalGridArray = std::array<std::array<std::int16_t, 9>, 9>;
// piecePos[colour 1..6][index 1..2]; entries 0 are unused.
using PiecePositions = std::array<std::array<Cell, 3>, COLOURS + 1>;

struct StageLayout {
    BoardGrid board{};       // walls on the ring, the stage inside
    GoalGridArray goalGrid{};
    PiecePositions piecePos{};
    int goalTotal = 0;
    int repairedPieces = 0;  // piece items that did not name a free playing cell
};

// The goal cells that hold a piece of their own colour; the stage is cleared
// when this equals its goal total.
int countHome(const BoardGrid& board, const GoalGridArray& goalGrid);

constexpr bool isPlayingCell(Cell c) { return c.x >= 1 && c.x <= 8 && c.y >= 1 && c.y <= 8; }

// Goals: a code with a 0 digit leaves its slot empty; a code that names no
// cell of the goal grid (a 9 digit, negative, above 99) is ignored too. Two
// goals on one cell: the later colour wins and both count.
// Pieces: a piece item that does not name a free playing cell (a code the
// stage file left at 0, two pieces on one cell) stands on the first free
// playing cell instead, rows from the top, cells from the left, so that no
// piece is ever outside the playing area.
// Obstacles: placed only on cells that are empty after the pieces; codes
// naming walls, pieces, earlier obstacles or no cell at all are skipped.
StageLayout layoutStage(const StageCodes& codes);

// The puzzle's move rule as pure functions over the board grid: used by the animated
// game and by the solver alike, so there is exactly one rule.
#pragma once
#include <array>
#include <cstdint>

constexpr std::int16_t CELL_EMPTY = 0;
constexpr std::int16_t CELL_OBSTACLE = 7;
constexpr std::int16_t CELL_WALL = 9;

constexpr int DIR_UP = 1;
constexpr int DIR_RIGHT = 2;
constexpr int DIR_DOWN = 3;
constexpr int DIR_LEFT = 4;

// Board[x][y], x and y 0..9; the ring x or y = 0 or 9 holds walls.
using BoardGrid = std::array<std::array<std::int16_t, 10>, 10>;

struct Cell {
    std::int16_t x = 0;
    std::int16_t y = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct Step {
    int dx = 0;
    int dy = 0;
};

// The step of a direction code; (0, 0) for anything else.
constexpr Step directionStep(int direction) {
    switch (direction) {
    case DIR_UP: return {0, -1};
    case DIR_RIGHT: return {1, 0};
    case DIR_DOWN: return {0, 1};
    case DIR_LEFT: return {-1, 0};
    default: return {0, 0};
    }
}

constexpr int partnerIndex(int index) { return 3 - index; }

// The piece the character stands on: colour 1..6, index 1..2.
struct Selection {
    int colour = 1;
    int index = 1;
    friend bool operator==(const Selection&, const Selection&) = default;
};

// Space: the next colour; past colour 6 back to 1, and then the other index,
// so that twelve presses visit every piece once.
constexpr Selection afterSpace(Selection s) {
    const int colour = s.colour == 6 ? 1 : s.colour + 1;
    return {colour, colour == 1 ? partnerIndex(s.index) : s.index};
}

// Return: the partner, the other piece of the same colour.
constexpr Selection afterReturn(Selection s) { return {s.colour, s.index == 2 ? 1 : 2}; }

// The dispatcher's test: is the cell in front of the controlled piece free?
bool firstCellFree(const BoardGrid& board, Cell controlled, int direction);

// What a move does, worked out on the board before the move. The caller has
// checked firstCellFree. The partner steps the opposite way when the cell it
// would enter is free, else stays; the move is refused when both would end on
// one cell.
struct MovePlan {
    bool refused = false;
    Cell controlledTo;
    Cell partnerTo;
    bool partnerMoves = false;
};
MovePlan planMove(const BoardGrid& board, Cell controlled, Cell partner, int direction);

// The board update of a planned, not refused move: read both codes, clear both
// cells, write the controlled piece's code, then the partner's.
void applyMove(BoardGrid& board, Cell controlledFrom, Cell partnerFrom, const MovePlan& plan);

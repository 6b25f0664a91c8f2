// The random board drawn from a given source of random numbers.
#include "rules/random_layout.h"

// Builds a whole board in a local StageLayout and returns it, so the result depends only on the
// numbers that randomUnit yields. Walls come first, then goals, pieces and obstacles, each
// redrawing its cell until a free one turns up. The order of the draws is part of the result:
// swapping two loops gives another board from the same numbers.
StageLayout randomStageLayout(const std::function<double()>& randomUnit) {
    StageLayout out;
    for (int i = 0; i <= 9; ++i) {
        out.board[i][0] = out.board[0][i] = out.board[i][9] = out.board[9][i] = CELL_WALL;
    }
    auto randomCell = [&]() {
        // Truncation gives 0..7 before the 1 is added: 0.99 becomes 7.92, then 7, then 8.
        const auto x = static_cast<std::int16_t>(static_cast<int>(8 * randomUnit()) + 1);
        const auto y = static_cast<std::int16_t>(static_cast<int>(8 * randomUnit()) + 1);
        return Cell{x, y};
    };
    for (int c = 1; c <= COLOURS; ++c)
        for (int i = 1; i <= 2; ++i) {
            Cell cell = randomCell();
            while (out.goalGrid[cell.x][cell.y] != 0) cell = randomCell();
            out.goalGrid[cell.x][cell.y] = static_cast<std::int16_t>(c);
        }
    out.goalTotal = 12;
    for (int c = 1; c <= COLOURS; ++c)
        for (int i = 1; i <= 2; ++i) {
            // Only the board is tested here, so a piece may start on a goal.
            Cell cell = randomCell();
            while (out.board[cell.x][cell.y] != CELL_EMPTY) cell = randomCell();
            out.board[cell.x][cell.y] = static_cast<std::int16_t>(c);
            out.piecePos[c][i] = cell;
        }
    const int obstacleCount = static_cast<int>(12 * randomUnit()) + 1;
    for (int n = 0; n < obstacleCount; ++n) {
        Cell cell = randomCell();
        while (out.board[cell.x][cell.y] != CELL_EMPTY || out.goalGrid[cell.x][cell.y] != 0) cell = randomCell();
        out.board[cell.x][cell.y] = CELL_OBSTACLE;
    }
    return out;
}

// Stage placement from the stage table's codes.
#include "rules/stage_layout.h"

namespace {

// A code names the cell 10x + y: x the tens digit, y the units digit.
constexpr Cell decodeCell(int code) {
    // Code 35 gives x 3, y 5; a code below 10, such as 7, gives x 0, y 7, which lies on the wall
    // ring.
    return {static_cast<std::int16_t>(code / 10), static_cast<std::int16_t>(code % 10)};
}

// Within 0..99 both digits are valid indexes of the 10 x 10 board; a code such as 123 would decode
// to x 12.
bool namesGridCell(int code) { return code >= 0 && code <= 99; }

Cell firstFreeCell(const BoardGrid& board) {
    for (std::int16_t y = 1; y <= 8; ++y)
        for (std::int16_t x = 1; x <= 8; ++x)
            if (board[x][y] == CELL_EMPTY) return {x, y};
    return {1, 1};  // unreachable: twelve pieces never fill 64 cells
}

}  // namespace

int countHome(const BoardGrid& board, const GoalGridArray& goalGrid) {
    int home = 0;
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 8; ++x)
            if (goalGrid[x][y] != 0 && board[x][y] == goalGrid[x][y]) ++home;
    return home;
}

StageLayout layoutStage(const StageCodes& codes) {
    StageLayout out;
    for (int i = 0; i <= 9; ++i) {
        out.board[i][0] = out.board[0][i] = out.board[i][9] = out.board[9][i] = CELL_WALL;
    }
    // item runs on through all three loops: 1..12 are goals, 13..24 pieces and 25..36 obstacles.
    // It advances in the loop headers, so a skipped code still uses up its place.
    int item = 1;
    for (int c = 1; c <= COLOURS; ++c) {
        for (int i = 1; i <= 2; ++i, ++item) {
            const int code = codes[item];
            const Cell cell = decodeCell(code);
            // The goal grid ends at index 8, so a 9 digit has to be turned away before the write.
            if (!namesGridCell(code) || cell.x == 0 || cell.y == 0 || cell.x > 8 || cell.y > 8) continue;
            out.goalGrid[cell.x][cell.y] = static_cast<std::int16_t>(c);
            ++out.goalTotal;
        }
    }
    for (int c = 1; c <= COLOURS; ++c) {
        for (int i = 1; i <= 2; ++i, ++item) {
            const int code = codes[item];
            Cell cell = decodeCell(code);
            // The range test comes first, so the board is indexed only with a cell that exists.
            if (!namesGridCell(code) || !isPlayingCell(cell) || out.board[cell.x][cell.y] != CELL_EMPTY) {
                cell = firstFreeCell(out.board);
                ++out.repairedPieces;
            }
            out.board[cell.x][cell.y] = static_cast<std::int16_t>(c);
            out.piecePos[c][i] = cell;
        }
    }
    for (; item <= STAGE_ITEMS; ++item) {
        const int code = codes[item];
        if (!namesGridCell(code)) continue;
        const Cell cell = decodeCell(code);
        // Digits 0 and 9 may pass to this point, but they name ring cells, which already hold
        // walls.
        if (out.board[cell.x][cell.y] == CELL_EMPTY) out.board[cell.x][cell.y] = CELL_OBSTACLE;
    }
    return out;
}

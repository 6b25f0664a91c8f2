// Board-wide steps: the wall ring, the count of pieces home, wide numbers.
#include <string>

#include "rules/rules.h"

void placeWalls() {
    for (int i = 0; i <= 9; ++i) {
        game.board[i][0] = CELL_WALL;
        game.board[0][i] = CELL_WALL;
        game.board[i][9] = CELL_WALL;
        game.board[9][i] = CELL_WALL;
    }
}

void countPiecesHome() {
    game.piecesHome = countHome(game.board, game.goalGrid);
    setTextColour(7);
    locateText(8, 63);
    printText(wideNumberText(game.goalTotal - game.piecesHome), false);
}

std::string wideNumberText(int n) {
    // A leading blank in place of a sign, full-width, right-aligned in 12 bytes.
    const std::string decimal = (n >= 0 ? " " : "") + std::to_string(n);
    const std::string text = std::string(12, ' ') + toFullWidth(decimal);
    return text.substr(text.size() - 12);
}

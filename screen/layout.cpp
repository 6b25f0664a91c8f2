// The one screen: the board in its frame on the left, title, status panels and
// the score panel on the right.
#include "files/files.h"
#include "flow/flow.h"
#include "rules/rules.h"
#include "screen/screen.h"
#include "screen/texts.h"

namespace {

const std::string& frameLine(int row) {
    const Texts& t = texts();
    if (row == 1) return t.frameTop;
    if (row == 25) return t.frameBottom;
    if (row % 3 == 1) return t.frameJoin;
    return t.frameCells;
}

}  // namespace

void drawFixedScreen() {
    const Texts& t = texts();
    placeWalls();
    setTextColour(0);
    floodFill(1, 1, 15, 15);
    drawBox(5, 6, 387, 387, 7);
    floodFill(1, 1, 7, 7);
    fillBox(466, 26, 102, 28, 4);
    drawBox(466, 26, 102, 28, 0);
    drawBox(465, 25, 104, 30, 2);
    drawBox(464, 24, 106, 32, 2);
    drawBox(463, 23, 108, 34, 0);
    setTextColour(6);
    locateText(3, 62);
    printText(t.title, false);
    setTextColour(0);
    locateText(25, 54);
    printText(t.helpHint, false);
    setTextColour(1);
    locateText(25, 72);
    printText(t.logCapacity, false);
    fillBox(418, 79, 194, 18, 15);
    drawBox(418, 79, 194, 18, 0);
    fillBox(418, 106, 194, 24, 15);
    drawBox(418, 106, 194, 24, 0);
    fillBox(418, 138, 194, 24, 15);
    drawBox(418, 138, 194, 24, 0);
    fillBox(418, 209, 194, 174, 1);
    fillBox(418, 209, 194, 13, 4);
    drawBox(418, 209, 194, 174, 0);
    drawBestScoreTable();
}

void redrawBoard() {
    const Texts& t = texts();
    clearMoveLog();
    setTextColour(7);
    locateText(8, 54);
    const std::string goals = toFullWidth("  " + std::to_string(game.goalTotal));
    printFormatted(t.goalsCaption, {goals.substr(goals.size() - 4)}, true);
    locateText(10, 54);
    printText(t.movesCaption, false);
    setTextColour(0);
    for (int row = 1; row <= 25; ++row) {
        locateText(row, 1);
        printText(frameLine(row), false);
    }
    fillBox(6, 7, 385, 385, 15);
    const GoalSymbol& marks = game.goalSymbols[game.stageNumber % 5];
    for (int y = 1; y <= 8; ++y) {
        for (int x = 1; x <= 8; ++x) {
            if (game.goalGrid[x][y] != 0) {
                setTextColour(game.goalGrid[x][y]);
                locateText(3 * y - 1, 6 * x - 3);
                printText(marks.upper, false);
                locateText(3 * y, 6 * x - 3);
                printText(marks.lower, false);
            }
            if (game.board[x][y] == CELL_OBSTACLE) putBitmap(48 * x - 36, 48 * y - 36, game.spriteBank[6], PUT_PSET);
        }
    }
    for (int c = 1; c <= COLOURS; ++c) {
        for (int i = 1; i <= 2; ++i) {
            const Cell at = game.piecePos[c][i];
            fillBox(48 * at.x - 40, 48 * at.y - 39, 45, 45, c);
        }
    }
    game.controlledColour = 1;
    game.controlledIndex = 1;
    const Cell at = controlledCell();
    putBitmap(48 * at.x - 38, 48 * at.y - 38, game.spriteBank[0], PUT_OR);
}

// The key dispatcher: what one key does, in a fixed order of tests, and the
// move log of the current board.
#include "files/files.h"
#include "flow/flow.h"
#include "rules/rules.h"
#include "screen/screen.h"

namespace {

// The direction of a cursor key's code letter; 0 for none.
int cursorDirection(char c) {
    switch (c) {
    case 'H': return DIR_UP;
    case 'P': return DIR_DOWN;
    case 'M': return DIR_RIGHT;
    case 'K': return DIR_LEFT;
    default: return 0;
    }
}

// The last digit of the stage number: "1" .. "9", "0" for stage 10.
std::string stageDigit() {
    const std::string n = std::to_string(game.stageNumber);
    return n.substr(n.size() - 1);
}

}  // namespace

void clearMoveLog() {
    for (auto& e : game.moveLog.entries) e.clear();
    game.moveLog.writeIndex = 1;
}

void logKey(char character) {
    game.moveLog.entries[game.moveLog.writeIndex] = std::string(1, character);
    game.moveLog.writeIndex += 1;
}

void dispatchKey(std::string keyText) {
    drawCharacter(0);
    const char keyChar = keyText.empty() ? '\0' : keyText.back();
    const int direction = cursorDirection(keyChar);
    if (keyChar == ' ' || keyChar == '\r') {
        logKey(keyChar);
        selectPiece(keyText);
    } else if (keyChar == 'Q' || keyChar == 'q') {
        saveScoreFile();
        clearScreen();
        endProgram(0);
    } else if (direction != 0) {
        if (firstCellFree(game.board, controlledCell(), direction)) {
            logKey(keyChar);
            movePiece(direction);
        } else {
            beep();
        }
    } else if (keyChar == 'R' || keyChar == 'r') {
        generateRandomStage();
        redrawBoard();
    } else if (keyChar >= '0' && keyChar <= '9') {
        setUpStage(keyText);
        redrawBoard();
    } else if ((keyChar == 'L' || keyChar == 'l') && !replayInProgress()) {
        game.keyText = stageDigit();
        if (game.moveLog.writeIndex != 1) {
            setUpStage(game.keyText);
            redrawBoard();
        }
        loadProcedureFile();
    }
    refreshStatus();
}

void refreshStatus() {
    if (game.moveLog.writeIndex == LOG_CAPACITY + 1) game.moveLog.writeIndex = 1;
    countPiecesHome();
    setTextColour(4);
    locateText(25, 69);
    printFormatted("####", {game.moveLog.writeIndex}, false);
}

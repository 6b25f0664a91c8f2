// The set-up of a board, from the stage table, at random or from a board's
// code, and its drawing; and the board's start, which undo sets up again.
#include "files/formats/board_code.h"
#include "flow/flow.h"
#include "platform/platform.h"
#include "rules/game_state.h"
#include "screen/screen.h"

namespace {

// Where the board shown came from.
enum class Start { Stage, Random, Code };
Start start = Start::Stage;
StageLayout randomStart;    // a random board as it was drawn
SharedBoard codedStart;     // a board as its code gave it
bool boardShown = false;

// The log emptied and the character on the piece the board starts on.
void startOn(Puzzle& p) {
    startBoard(p);
    if (start == Start::Code) {
        p.controlledColour = codedStart.selected.colour;
        p.controlledIndex = codedStart.selected.index;
    }
}

}  // namespace

void setUpStage(const std::string& keyText) {
    start = Start::Stage;
    game.stageNumber = stageOfKeyText(keyText);
    showStageLine(game.stageNumber);
    placeStage(game.puzzle, game.stageTable.codes[game.stageNumber]);
}

void generateRandomStage() {
    start = Start::Random;
    placeRandomBoard(game.puzzle, randomUnit);
    randomStart = layoutOf(game.puzzle);
    showRandomStageLine();
}

bool setUpBoardOfCode(const std::string& code, std::string& reason) {
    const BoardCodeRead read = readBoardCode(code);
    if (!read.accepted) {
        reason = read.reason;
        return false;
    }
    start = Start::Code;
    codedStart = read.board;
    placeLayout(game.puzzle, codedStart.layout);
    showRandomStageLine();
    return true;
}

bool boardFromCode() { return start == Start::Code; }

void placeBoardAgain(Puzzle& p) {
    switch (start) {
    case Start::Stage: placeStage(p, game.stageTable.codes[game.stageNumber]); break;
    case Start::Random: placeLayout(p, randomStart); break;
    case Start::Code: placeLayout(p, codedStart.layout); break;
    }
    startOn(p);
}

void showNewBoard() {
    dropClearToKeep();
    startOn(game.puzzle);
    redrawBoard();
    boardShown = true;
    newBoardForUndo();
    tellHost(GameNews::Kind::SetUp, start == Start::Stage ? game.stageNumber : 0);
}

std::string stageKeyText() {
    const std::string n = std::to_string(game.stageNumber);
    return n.substr(n.size() - 1);
}

std::string boardCodeInPlay() {
    if (!boardShown) return {};
    return boardCode({layoutOf(game.puzzle), selectionOf(game.puzzle)});
}

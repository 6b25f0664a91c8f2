// The set-up of a board, from the stage table or at random, and its drawing.
#include "flow/flow.h"
#include "platform/platform.h"
#include "rules/game_state.h"
#include "screen/screen.h"

namespace {
bool randomBoard = false;  // the board shown was made at random
}

void setUpStage(const std::string& keyText) {
    randomBoard = false;
    game.stageNumber = stageOfKeyText(keyText);
    showStageLine(game.stageNumber);
    placeStage(game.puzzle, game.stageTable.codes[game.stageNumber]);
}

void generateRandomStage() {
    randomBoard = true;
    placeRandomBoard(game.puzzle, randomUnit);
    showRandomStageLine();
}

void showNewBoard() {
    dropClearToKeep();
    startBoard(game.puzzle);
    redrawBoard();
    tellHost(GameNews::Kind::SetUp, randomBoard ? 0 : game.stageNumber);
}

std::string stageKeyText() {
    const std::string n = std::to_string(game.stageNumber);
    return n.substr(n.size() - 1);
}

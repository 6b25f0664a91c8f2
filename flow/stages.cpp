// The set-up of a board, from the stage table or at random, and its drawing.
#include "flow/flow.h"
#include "platform/platform.h"
#include "rules/game_state.h"
#include "screen/screen.h"

void setUpStage(const std::string& keyText) {
    game.stageNumber = stageOfKeyText(keyText);
    showStageLine(game.stageNumber);
    placeStage(game.puzzle, game.stageTable.codes[game.stageNumber]);
}

void generateRandomStage() {
    placeRandomBoard(game.puzzle, randomUnit);
    showRandomStageLine();
}

void showNewBoard() {
    startBoard(game.puzzle);
    redrawBoard();
}

std::string stageKeyText() {
    const std::string n = std::to_string(game.stageNumber);
    return n.substr(n.size() - 1);
}

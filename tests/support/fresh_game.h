// A fresh machine and GameState as start-up leaves them before the data files
// are read: the goal marks, the stage numbers, the default bests, the walls.
#pragma once
#include "files/files.h"
#include "flow/flow.h"
#include "platform/machine.h"
#include "flow/flow.h"
#include "screen/screen.h"
#include "screen/sprites.h"

inline void freshGameState() {
    resetMachine();
    openGameScreen();
    game = GameState{};
    fillGoalSymbols();
    fillStageNumberTexts();
    setDefaultBestScores();
    placeWalls(game.puzzle);
}

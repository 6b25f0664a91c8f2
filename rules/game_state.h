// GameState: the one record of every game-wide value, alive for the whole run.
#pragma once
#include <array>
#include <string>

#include "rules/puzzle.h"
#include "rules/tables.h"

struct GoalSymbol {
    std::string upper;
    std::string lower;
};

struct GameState {
    // start-up and the key-wait loop
    std::string dataSetSuffix;
    std::array<GoalSymbol, 5> goalSymbols{};
    std::array<std::string, STAGE_COUNT + 1> stageNumberTexts{};
    std::string keyText;
    double idleCounter = 0;

    // the stage last set up from the table (a random board keeps it), the
    // table itself, and the board in play
    int stageNumber = 1;
    StageTable stageTable;
    Puzzle puzzle;

    BestScores bestScores;
    int fileErrorFlag = 0;
};

extern GameState game;

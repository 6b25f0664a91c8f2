// GameState: the one record of every game-wide value, alive for the whole run.
#pragma once
#include <array>
#include <string>

#include "rules/puzzle.h"

constexpr int STAGES = 10;
constexpr double DEFAULT_BEST_MOVES = 1999;
constexpr const char* DEFAULT_BEST_DATE = "****-**-**:**-**-**";

struct StageTable {
    std::array<StageCodes, STAGES + 1> codes{};     // codes[stage 1..10][item 1..36]
    std::array<std::string, STAGES + 1> names{};    // names[stage 1..10]
};

struct BestScores {
    std::array<double, STAGES + 1> bestMoves{};       // [stage 1..10]
    std::array<std::string, STAGES + 1> bestDate{};   // [stage 1..10], 19 characters
};

struct GoalSymbol {
    std::string upper;
    std::string lower;
};

struct GameState {
    // start-up and the key-wait loop
    std::string dataSetSuffix;
    std::array<GoalSymbol, 5> goalSymbols{};
    std::array<std::string, STAGES + 1> stageNumberTexts{};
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

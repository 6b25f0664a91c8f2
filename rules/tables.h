// The two tables that the data files fill: the stages of the stage file and
// the best scores of the score file.
#pragma once
#include <array>
#include <string>

#include "rules/stage_layout.h"

// A stage not yet cleared: 1999 moves, no date.
constexpr double DEFAULT_BEST_MOVES = 1999;
constexpr const char* DEFAULT_BEST_DATE = "****-**-**:**-**-**";

struct StageTable {
    std::array<StageCodes, STAGE_COUNT + 1> codes{};     // codes[stage 1..10][item 1..36]
    std::array<std::string, STAGE_COUNT + 1> names{};    // names[stage 1..10]
};

struct BestScores {
    std::array<double, STAGE_COUNT + 1> bestMoves{};       // [stage 1..10]
    std::array<std::string, STAGE_COUNT + 1> bestDate{};   // [stage 1..10], 19 characters
};

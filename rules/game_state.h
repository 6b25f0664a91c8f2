// GameState: the one record of every game-wide value, alive for the whole run.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "rules/move_rule.h"
#include "rules/stage_layout.h"

constexpr int STAGES = 10;
constexpr int LOG_CAPACITY = 2000;
constexpr int SPRITES = 7;
constexpr double DEFAULT_BEST_MOVES = 1999;
constexpr const char* DEFAULT_BEST_DATE = "****-**-**:**-**-**";

struct StageTable {
    std::array<StageCodes, STAGES + 1> codes{};     // codes[stage 1..10][item 1..36]
    std::array<std::string, STAGES + 1> names{};    // names[stage 1..10]
};

struct MoveLog {
    // entries[1..2001], each empty or one character; 2001 is never written.
    std::array<std::string, LOG_CAPACITY + 2> entries{};
    int writeIndex = 1;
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

    // the board model
    BoardGrid board{};
    GoalGridArray goalGrid{};
    PiecePositions piecePos{};
    int controlledColour = 1;
    int controlledIndex = 1;
    int stageNumber = 1;
    int moveCount = 0;
    int goalTotal = 0;
    int piecesHome = 0;
    StageTable stageTable;

    MoveLog moveLog;
    BestScores bestScores;
    std::array<Bitmap, SPRITES> spriteBank{};
    int fileErrorFlag = 0;
};

extern GameState game;

// The controlled piece's cell.
inline Cell controlledCell() { return game.piecePos[game.controlledColour][game.controlledIndex]; }

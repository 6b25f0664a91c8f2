// The game's procedures called directly over one GameState, for the cases no
// key script can reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "files/files.h"
#include "flow/flow.h"
#include "platform/machine.h"
#include "flow/flow.h"
#include "screen/screen.h"
#include "screen/sprites.h"
#include "screen/screen.h"
#include "tests/support/fresh_game.h"
#include "tests/support/scratch_dir.h"

namespace {

class InProcess : public ::testing::Test {
protected:
    void SetUp() override {
        freshGameState();
        for (int n = 1; n <= STAGE_COUNT; ++n) {
            // Stage n: colour 1 at (n mod 8 + 1, 4) and (n mod 8 + 1, 6), the rest on the bottom rows.
            StageCodes& c = game.stageTable.codes[n];
            const int pieces[12] = {10 * (n % 8 + 1) + 4, 10 * (n % 8 + 1) + 6, 18, 28, 38, 48, 58, 68, 78, 88, 17, 27};
            for (int k = 0; k < 12; ++k) c[13 + k] = static_cast<std::int16_t>(pieces[k]);
            c[1] = 11;
            c[2] = 12;
        }
        scratch.emplace("nemotas-inprocess");
    }
    void TearDown() override { scratch.reset(); }
    std::optional<ScratchDirectory> scratch;
};

TEST_F(InProcess, TwoCharacterKeyEndingInADigitSetsUpStageOne) {
    setUpStage("5");
    showNewBoard();
    ASSERT_EQ(game.stageNumber, 5);
    dispatchKey(std::string("\0" "5", 2));
    EXPECT_EQ(game.stageNumber, 1);
    EXPECT_EQ(game.puzzle.piecePos[1][1], (Cell{2, 4}));
}

TEST_F(InProcess, TwoCharacterKeyEndingInABlankLogsTheBlankButSelectsNothing) {
    setUpStage("1");
    showNewBoard();
    dispatchKey(std::string("\0 ", 2));
    EXPECT_EQ(game.puzzle.controlledColour, 1);
    EXPECT_EQ(game.puzzle.moveLog.entries[1], " ");
    EXPECT_EQ(game.puzzle.moveLog.writeIndex, 2);
}

TEST_F(InProcess, ClearedRandomBoardCountsForTheStageLastSetUp) {
    setUpStage("3");
    showNewBoard();
    generateRandomStage();
    showNewBoard();
    ASSERT_EQ(game.stageNumber, 3);
    // Put every piece on a goal of its colour, keeping Board and piecePos together.
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 8; ++x)
            if (game.puzzle.board[x][y] >= 1 && game.puzzle.board[x][y] <= 6) game.puzzle.board[x][y] = CELL_EMPTY;
    int seen[7] = {};
    for (std::int16_t y = 1; y <= 8; ++y)
        for (std::int16_t x = 1; x <= 8; ++x) {
            const int c = game.puzzle.goalGrid[x][y];
            if (c == 0) continue;
            game.puzzle.board[x][y] = static_cast<std::int16_t>(c);
            game.puzzle.piecePos[c][++seen[c]] = {x, y};
        }
    game.puzzle.moveCount = 7;
    game.puzzle.moveLog.entries[1] = "M";
    game.puzzle.moveLog.writeIndex = 2;
    settleAfterKey(game.puzzle);
    ASSERT_EQ(game.puzzle.piecesHome, game.puzzle.goalTotal);
    pressKey("x");  // the key that ends the wait after the celebration
    runStageClear();
    EXPECT_EQ(game.bestScores.bestMoves[3], 7);
    EXPECT_EQ(game.bestScores.bestMoves[1], DEFAULT_BEST_MOVES);
    std::ifstream in("ZUBA03.TJN", std::ios::binary);
    std::string procedure((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(procedure, "M");
    // Afterwards the numbered stage is set up, not a new random board.
    EXPECT_EQ(game.puzzle.goalTotal, 2);
    EXPECT_EQ(game.puzzle.piecePos[1][1], (Cell{4, 4}));
    EXPECT_EQ(game.puzzle.moveLog.writeIndex, 1);
}

TEST_F(InProcess, StageWithNoGoalsCountsAsClearedAfterTheFirstKey) {
    game.stageTable.codes[2][1] = 10;  // a 0 digit leaves the slot empty
    game.stageTable.codes[2][2] = 0;
    setUpStage("2");
    EXPECT_EQ(game.puzzle.goalTotal, 0);
    showNewBoard();
    dispatchKey("x");
    EXPECT_EQ(game.puzzle.piecesHome, game.puzzle.goalTotal);
}

}  // namespace

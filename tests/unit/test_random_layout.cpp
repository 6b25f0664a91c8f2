// The pure random board the solver draws is the R key's board: the same
// numbers give the same goals, pieces and obstacles.
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "rules/random_layout.h"
#include "rules/rules.h"
#include "tests/support/fresh_game.h"

namespace {

TEST(RandomLayout, DrawsTheBoardTheRKeyDraws) {
    for (int seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        freshGameState();
        seedRandom(seed * 1.25);
        generateRandomStage();
        const double afterGame = randomUnit();
        seedRandom(seed * 1.25);
        int draws = 0;
        const StageLayout layout = randomStageLayout([&] {
            ++draws;
            return randomUnit();
        });
        EXPECT_GE(draws, 2 * (12 + 12 + 1) + 1);
        for (int x = 0; x <= 9; ++x)
            for (int y = 0; y <= 9; ++y) ASSERT_EQ(layout.board[x][y], game.board[x][y]) << x << "," << y;
        for (int x = 1; x <= 8; ++x)
            for (int y = 1; y <= 8; ++y) ASSERT_EQ(layout.goalGrid[x][y], game.goalGrid[x][y]) << x << "," << y;
        EXPECT_EQ(layout.piecePos, game.piecePos);
        EXPECT_EQ(layout.goalTotal, game.goalTotal);
        // Both took the same count of numbers: the next ones agree.
        EXPECT_EQ(randomUnit(), afterGame);
    }
}

}  // namespace

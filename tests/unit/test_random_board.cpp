// The board the game sets up at random and the numbers of the status panel,
// drawn as the game draws them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "flow/flow.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "rules/game_state.h"
#include "screen/screen.h"

namespace {

// One index walks all four edges of the 10 by 10 grid at once, so each corner is looked at twice.
// The playing cells are 1 to 8 in both directions, and the frame around them has to stay wall.
bool wallsIntact(const BoardGrid& b) {
    for (int i = 0; i <= 9; ++i)
        if (b[i][0] != CELL_WALL || b[0][i] != CELL_WALL || b[i][9] != CELL_WALL || b[9][i] != CELL_WALL) return false;
    return true;
}

// ---- the wide number -----------------------------------------------------------------------

TEST(WideNumber, RightAlignedInTwelveBytesWithABlankForTheSign) {
    struct Case {
        int n;
        std::string text;
    };
    // Each wide character takes two bytes, so twelve bytes hold six of them. For 42 that is six
    // plain blanks, the wide blank of the sign and two digits: 6 + 2 + 4 = 12. A sixth digit takes
    // the place of the sign's blank.
    const Case cases[] = {
        {0, std::string(8, ' ') + utf8ToSjis("　０")},
        {5, std::string(8, ' ') + utf8ToSjis("　５")},
        {42, std::string(6, ' ') + utf8ToSjis("　４２")},
        {99999, utf8ToSjis("　９９９９９")},
        {123456, utf8ToSjis("１２３４５６")},
        {1234567, utf8ToSjis("２３４５６７")},  // the leftmost digit is cut
        {-5, std::string(8, ' ') + utf8ToSjis("－５")},
        {-12345, utf8ToSjis("－１２３４５")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wideNumberText(c.n), c.text) << c.n;
        EXPECT_EQ(wideNumberText(c.n).size(), 12u) << c.n;
    }
}

// ---- the random board ------------------------------------------------------------------------

TEST(RandomStage, EverySeedGivesASoundBoard) {
    resetMachine();
    openGameScreen();
    clearScreen();
    placeWalls(game.puzzle);
    std::set<int> obstacleCounts;
    for (int seed = 0; seed < 1000; ++seed) {
        SCOPED_TRACE(seed);
        // Stale values are planted before every draw, so a counter the generator failed to set
        // would show up below as 33, 4 or 7.
        game.puzzle.moveCount = 33;
        game.puzzle.piecesHome = 4;
        game.puzzle.goalTotal = 7;
        seedRandom(seed * 0.37);
        generateRandomStage();  // over the board the previous seed left
        EXPECT_TRUE(wallsIntact(game.puzzle.board));
        EXPECT_EQ(game.puzzle.goalTotal, 12);
        EXPECT_EQ(game.puzzle.moveCount, 0);
        EXPECT_EQ(game.puzzle.piecesHome, 0);
        int goals = 0, obstacles = 0;
        int goalsOf[7] = {}, piecesOf[7] = {};
        for (int x = 1; x <= 8; ++x)
            for (int y = 1; y <= 8; ++y) {
                const int g = game.puzzle.goalGrid[x][y], b = game.puzzle.board[x][y];
                // These two are ASSERTs because the values go on to index the seven-element
                // counters below.
                ASSERT_TRUE(g >= 0 && g <= 6);
                ASSERT_TRUE(b == CELL_EMPTY || b == CELL_OBSTACLE || (b >= 1 && b <= 6)) << b;
                if (g != 0) ++goals, ++goalsOf[g];
                if (b >= 1 && b <= 6) ++piecesOf[b];
                if (b == CELL_OBSTACLE) {
                    ++obstacles;
                    EXPECT_EQ(g, 0) << "obstacle on a goal at " << x << "," << y;
                }
            }
        EXPECT_EQ(goals, 12);
        EXPECT_GE(obstacles, 1);
        EXPECT_LE(obstacles, 12);
        obstacleCounts.insert(obstacles);
        // Twelve different cells prove that no two pieces share one. Together with the counts per
        // colour this ties piecePos and the board to each other in both directions.
        std::set<std::pair<int, int>> pieceCells;
        for (int c = 1; c <= 6; ++c) {
            EXPECT_EQ(goalsOf[c], 2) << c;
            EXPECT_EQ(piecesOf[c], 2) << c;
            for (int i = 1; i <= 2; ++i) {
                const Cell p = game.puzzle.piecePos[c][i];
                ASSERT_TRUE(isPlayingCell(p));
                EXPECT_EQ(game.puzzle.board[p.x][p.y], c);
                pieceCells.insert({p.x, p.y});
            }
        }
        EXPECT_EQ(pieceCells.size(), 12u);
        // The first bad seed ends the loop, with its number in the trace, instead of repeating the
        // same failure for the seeds after it.
        if (testing::Test::HasFailure()) break;
    }
    // Both ends of the range have to turn up within the thousand seeds, so a generator that could
    // never place 1 or 12 obstacles fails although each single board passes.
    EXPECT_TRUE(obstacleCounts.count(1) && obstacleCounts.count(12)) << obstacleCounts.size();
    // The line announcing the board.
    const auto& row = textPlane()[6];
    // The text is read back from row 6, columns 54 to 76, which is exactly the 23 characters of
    // the expected line.
    std::string shown;
    for (int c = 54; c < 54 + 23; ++c) shown += static_cast<char>(row[static_cast<std::size_t>(c)].code);
    EXPECT_EQ(shown, "Challenge RANDOM Stage!");
    EXPECT_EQ(row[54].colour, 5);
}

}  // namespace

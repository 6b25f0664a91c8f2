// The puzzle's rules: the mirrored move, the stage placement and the selection.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rules/move_rule.h"
#include "rules/stage_layout.h"

namespace {

BoardGrid walledBoard() {
    // Value-initialised to 0, which the move rule takes as an empty cell; only the ring is then
    // written.
    BoardGrid b{};
    for (int i = 0; i <= 9; ++i) b[i][0] = b[0][i] = b[i][9] = b[9][i] = CELL_WALL;
    return b;
}

bool wallsIntact(const BoardGrid& b) {
    for (int i = 0; i <= 9; ++i)
        if (b[i][0] != CELL_WALL || b[0][i] != CELL_WALL || b[i][9] != CELL_WALL || b[9][i] != CELL_WALL) return false;
    return true;
}

// Looks at the 8 x 8 playing cells only, so the ring never adds to a count.
int countOn(const BoardGrid& b, int code) {
    int n = 0;
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y) n += b[x][y] == code;
    return n;
}

// Lets tests compare cells as text, so that a failure prints coordinates such as (4,3).
std::string cellText(Cell c) { return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")"; }

// ---- the move rule ----------------------------------------------------------------------

constexpr std::int16_t PIECE = 2;  // the controlled colour
// Differs from PIECE so that a blocking piece can't be mistaken for the partner, which shares the
// controlled colour.
constexpr std::int16_t OTHER_PIECE = 3;

// One row of the table: the board before a move and the plan expected for it. Coordinates are
// column, then row, with row 1 at the top, so DIR_UP lowers y.
struct MoveCase {
    const char* what;
    Cell controlled, partner;
    int direction;
    std::vector<std::pair<Cell, std::int16_t>> others;  // further codes on the board
    bool refused;
    // Compared for refused cases too: there both name the one cell the two pieces would have met
    // in.
    Cell controlledTo, partnerTo;
};

// Shared by the planning and the applying test, so a new row is checked by both unless it is
// refused. The static table is built on the first call and the reference stays valid.
const std::vector<MoveCase>& moveCases() {
    static const std::vector<MoveCase> cases = {
        {"right: partner goes left", {3, 3}, {6, 6}, DIR_RIGHT, {}, false, {4, 3}, {5, 6}},
        {"up: partner goes down", {4, 5}, {6, 2}, DIR_UP, {}, false, {4, 4}, {6, 3}},
        {"down: partner goes up", {2, 2}, {7, 7}, DIR_DOWN, {}, false, {2, 3}, {7, 6}},
        {"left: partner goes right", {5, 5}, {2, 8}, DIR_LEFT, {}, false, {4, 5}, {3, 8}},
        {"partner against the left wall", {3, 3}, {1, 5}, DIR_RIGHT, {}, false, {4, 3}, {1, 5}},
        {"partner against the bottom wall", {4, 4}, {6, 8}, DIR_UP, {}, false, {4, 3}, {6, 8}},
        {"partner blocked by an obstacle", {2, 2}, {5, 5}, DIR_RIGHT, {{{4, 5}, CELL_OBSTACLE}}, false, {3, 2}, {5, 5}},
        {"partner blocked by another piece", {2, 2}, {5, 5}, DIR_RIGHT, {{{4, 5}, OTHER_PIECE}}, false, {3, 2}, {5, 5}},
        {"controlled may stop next to an obstacle", {2, 2}, {7, 7}, DIR_DOWN, {{{2, 4}, CELL_OBSTACLE}}, false, {2, 3}, {7, 6}},
        {"both would enter one cell", {3, 3}, {5, 3}, DIR_RIGHT, {}, true, {4, 3}, {4, 3}},
        {"both would enter one cell, upright", {6, 2}, {6, 4}, DIR_DOWN, {}, true, {6, 3}, {6, 3}},
        {"partner directly behind: both move apart", {4, 4}, {3, 4}, DIR_RIGHT, {}, false, {5, 4}, {2, 4}},
        {"partner behind against the wall", {2, 4}, {1, 4}, DIR_RIGHT, {}, false, {3, 4}, {1, 4}},
        {"partner diagonally ahead", {3, 3}, {4, 4}, DIR_DOWN, {}, false, {3, 4}, {4, 3}},
        {"partner diagonally ahead, sideways", {3, 3}, {4, 2}, DIR_RIGHT, {}, false, {4, 3}, {3, 2}},
        {"partner in line far ahead", {1, 1}, {8, 1}, DIR_RIGHT, {}, false, {2, 1}, {7, 1}},
    };
    return cases;
}

BoardGrid boardOf(const MoveCase& c) {
    BoardGrid b = walledBoard();
    b[c.controlled.x][c.controlled.y] = PIECE;
    b[c.partner.x][c.partner.y] = PIECE;
    // Written last, so a code listed on a piece's own cell would replace that piece; the rows keep
    // them apart.
    for (const auto& [cell, code] : c.others) b[cell.x][cell.y] = code;
    return b;
}

TEST(MoveRule, PlanMoveCases) {
    for (const MoveCase& c : moveCases()) {
        SCOPED_TRACE(c.what);
        const BoardGrid board = boardOf(c);
        // Sets the precondition of the plan. ASSERT leaves the whole test at the first row that
        // breaks it, whereas the EXPECT lines below let the remaining rows run.
        ASSERT_TRUE(firstCellFree(board, c.controlled, c.direction));
        const MovePlan plan = planMove(board, c.controlled, c.partner, c.direction);
        EXPECT_EQ(plan.refused, c.refused);
        EXPECT_EQ(cellText(plan.controlledTo), cellText(c.controlledTo));
        EXPECT_EQ(cellText(plan.partnerTo), cellText(c.partnerTo));
        // Holds for refused rows as well: a partner at (5,3) with target (4,3) counts as moving in
        // the plan, though the move is not made.
        EXPECT_EQ(plan.partnerMoves, !(c.partnerTo == c.partner));
    }
}

TEST(MoveRule, FirstCellFreeOnlyForAnEmptyCell) {
    BoardGrid board = walledBoard();
    // The cell (4,4) gets an obstacle to its right, another piece above and empty cells to its
    // left and below, so each direction tests one kind of neighbour.
    board[4][4] = PIECE;
    board[5][4] = CELL_OBSTACLE;
    board[4][3] = OTHER_PIECE;
    board[3][4] = CELL_EMPTY;
    EXPECT_FALSE(firstCellFree(board, {4, 4}, DIR_RIGHT));
    EXPECT_FALSE(firstCellFree(board, {4, 4}, DIR_UP));
    EXPECT_TRUE(firstCellFree(board, {4, 4}, DIR_LEFT));
    EXPECT_TRUE(firstCellFree(board, {4, 4}, DIR_DOWN));
    // From the corner cell (1,8), down leads to (1,9) and left to (0,8), both on the ring.
    EXPECT_FALSE(firstCellFree(board, {1, 8}, DIR_DOWN));  // the wall ring
    EXPECT_FALSE(firstCellFree(board, {1, 8}, DIR_LEFT));
}

TEST(MoveRule, ApplyMoveKeepsOnePiecePerCell) {
    for (const MoveCase& c : moveCases()) {
        if (c.refused) continue;
        SCOPED_TRACE(c.what);
        BoardGrid before = boardOf(c);
        // Both pieces normally carry the same code, which would hide a swap. With 5 on the
        // partner's cell, the checks below show that each code arrives at its own target.
        before[c.partner.x][c.partner.y] = 5;  // another code, to follow the partner
        const MovePlan plan = planMove(before, c.controlled, c.partner, c.direction);
        BoardGrid after = before;
        applyMove(after, c.controlled, c.partner, plan);
        EXPECT_EQ(after[plan.controlledTo.x][plan.controlledTo.y], PIECE);
        EXPECT_EQ(after[plan.partnerTo.x][plan.partnerTo.y], 5);
        // One of each code left means that no piece was copied, lost or overwritten by the other.
        EXPECT_EQ(countOn(after, PIECE), 1);
        EXPECT_EQ(countOn(after, 5), 1);
        EXPECT_TRUE(wallsIntact(after));
        for (int x = 0; x <= 9; ++x)
            for (int y = 0; y <= 9; ++y) {
                const Cell here{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
                // Skips the cells a move may touch: two starts and two targets. All others, the
                // ring included, must be as before.
                if (here == c.controlled || here == c.partner || here == plan.controlledTo || here == plan.partnerTo)
                    continue;
                EXPECT_EQ(after[x][y], before[x][y]) << cellText(here);
            }
        // The starting cell must be empty unless the partner has moved into it.
        if (!(c.controlled == plan.partnerTo)) {
            EXPECT_EQ(after[c.controlled.x][c.controlled.y], CELL_EMPTY);
        }
        // A partner that stays still occupies its starting cell, so that cell is expected to be
        // empty only if it moved.
        if (plan.partnerMoves) {
            EXPECT_EQ(after[c.partner.x][c.partner.y], CELL_EMPTY);
        }
    }
}

// ---- stage placement -----------------------------------------------------------------------

// Goals of colour c at (c, 1) and (c, 2); pieces at (c, 8) and (c, 7); obstacles
// on columns 7 and 8, rows 3..8, all free.
StageCodes baseCodes() {
    // Items count from 1, so codes[0] stays 0 and item starts at 1 below.
    StageCodes codes{};
    int item = 1;
    for (int c = 1; c <= 6; ++c) {
        // The tens digit is the column and the units digit the row: colour 3 gets goals 31 and 32,
        // cells (3,1) and (3,2).
        codes[item++] = static_cast<std::int16_t>(10 * c + 1);
        codes[item++] = static_cast<std::int16_t>(10 * c + 2);
    }
    for (int c = 1; c <= 6; ++c) {
        // Row 8 comes first, so index 1 of each colour stands on the bottom row and index 2 just
        // above it.
        codes[item++] = static_cast<std::int16_t>(10 * c + 8);
        codes[item++] = static_cast<std::int16_t>(10 * c + 7);
    }
    // Two columns of six rows give the twelve obstacles, items 25 to 36, in the order 73 to 78,
    // then 83 to 88.
    for (int x = 7; x <= 8; ++x)
        for (int y = 3; y <= 8; ++y) codes[item++] = static_cast<std::int16_t>(10 * x + y);
    return codes;
}

// Goals are items 1 to 12, two to a colour: goalItem(3, 1) is 2 * 2 + 1 = 5.
constexpr int goalItem(int colour, int index) { return 2 * (colour - 1) + index; }
// Pieces follow the goals as items 13 to 24: pieceItem(4, 2) is 12 + 6 + 2 = 20.
constexpr int pieceItem(int colour, int index) { return 12 + 2 * (colour - 1) + index; }
constexpr int obstacleItem(int n) { return 24 + n; }  // n = 1..12

// Counts goal cells of one colour, or of every colour when the argument is left at -1. It counts
// cells, not goal slots, so two goals on one cell give 1.
int goalCells(const StageLayout& l, int colour = -1) {
    int n = 0;
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y) n += colour < 0 ? l.goalGrid[x][y] != 0 : l.goalGrid[x][y] == colour;
    return n;
}

// What every layout keeps, whatever the codes.
void expectSoundLayout(const StageLayout& l) {
    EXPECT_TRUE(wallsIntact(l.board));
    // Collects the positions without duplicates; a size of 12 at the end proves that no two pieces
    // share a cell.
    std::set<std::pair<int, int>> cells;
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(countOn(l.board, c), 2) << "colour " << c;
        for (int i = 1; i <= 2; ++i) {
            const Cell p = l.piecePos[c][i];
            EXPECT_TRUE(isPlayingCell(p)) << c << "/" << i << " " << cellText(p);
            // EXPECT_TRUE does not stop the function, so this test keeps a bad position from being
            // used as an index.
            if (isPlayingCell(p)) {
                EXPECT_EQ(l.board[p.x][p.y], c) << c << "/" << i;
            }
            cells.insert({p.x, p.y});
        }
    }
    EXPECT_EQ(cells.size(), 12u);
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y) EXPECT_TRUE(l.board[x][y] >= 0 && l.board[x][y] <= CELL_OBSTACLE);
}

TEST(StageLayout, AWellFormedStage) {
    const StageLayout l = layoutStage(baseCodes());
    expectSoundLayout(l);
    EXPECT_EQ(l.goalTotal, 12);
    EXPECT_EQ(l.repairedPieces, 0);
    // All twelve obstacles are kept because the base layout gives every one a free cell of its
    // own.
    EXPECT_EQ(countOn(l.board, CELL_OBSTACLE), 12);
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(l.goalGrid[c][1], c);
        EXPECT_EQ(l.goalGrid[c][2], c);
        EXPECT_EQ(cellText(l.piecePos[c][1]), cellText({static_cast<std::int16_t>(c), 8}));
        EXPECT_EQ(cellText(l.piecePos[c][2]), cellText({static_cast<std::int16_t>(c), 7}));
    }
    EXPECT_EQ(l.board[7][3], CELL_OBSTACLE);
    EXPECT_EQ(l.board[8][8], CELL_OBSTACLE);
}

TEST(StageLayout, GoalCodesNamingNoGoalCellLeaveTheSlotEmpty) {
    // The codes miss the playing cells in different ways: 10 and 30 have row 0, 5 has column 0, 19
    // has row 9, 91 has column 9, and the rest are negative or above 99.
    for (const int code : {0, 10, 5, 30, 90, 19, 91, 99, -11, -3, 100, 123}) {
        StageCodes codes = baseCodes();
        codes[goalItem(3, 1)] = static_cast<std::int16_t>(code);
        const StageLayout l = layoutStage(codes);
        SCOPED_TRACE(code);
        expectSoundLayout(l);
        // Only the changed slot is lost. The second goal of colour 3, on (3,2), must survive,
        // which the last check of the loop confirms.
        EXPECT_EQ(l.goalTotal, 11);
        EXPECT_EQ(goalCells(l), 11);
        EXPECT_EQ(goalCells(l, 3), 1);
        EXPECT_EQ(l.goalGrid[3][2], 3);
    }
}

TEST(StageLayout, TwoGoalsOnOneCellLaterColourWinsBothCount) {
    StageCodes codes = baseCodes();
    codes[goalItem(1, 1)] = 44;
    // Item 8 is handled after item 1, so colour 4 replaces colour 1 on (4,4).
    codes[goalItem(4, 2)] = 44;
    StageLayout l = layoutStage(codes);
    EXPECT_EQ(l.goalGrid[4][4], 4);
    // The total counts the slots that name a playing cell, not the cells covered, so it stays 12
    // while only 11 cells show a goal.
    EXPECT_EQ(l.goalTotal, 12);
    EXPECT_EQ(goalCells(l), 11);

    codes = baseCodes();
    // Code 21 is already the first goal of colour 2, so both of its goals fall on (2,1).
    codes[goalItem(2, 2)] = 21;  // both goals of one colour on one cell
    l = layoutStage(codes);
    EXPECT_EQ(l.goalGrid[2][1], 2);
    EXPECT_EQ(l.goalTotal, 12);
    EXPECT_EQ(goalCells(l, 2), 1);
}

TEST(StageLayout, ObstaclesOnlyOnCellsLeftEmpty) {
    struct Case {
        const char* what;
        int code;
        bool placed;
    };
    const Case cases[] = {
        {"a free cell", 44, true},
        {"a goal cell", 11, true},  // goals are not on the board grid
        {"the wall at (0, 5)", 5, false},
        {"the wall at (0, 0)", 0, false},
        {"the wall at (9, 0)", 90, false},
        {"the wall at (4, 9)", 49, false},
        {"the wall at (9, 9)", 99, false},
        {"a piece", 18, false},
        {"an earlier obstacle", 73, false},
        {"negative", -4, false},
        {"above 99", 144, false},
    };
    for (const Case& c : cases) {
        StageCodes codes = baseCodes();
        // Changes the last obstacle, so every piece and the other eleven obstacles are already in
        // place when its code is judged.
        codes[obstacleItem(12)] = static_cast<std::int16_t>(c.code);  // was (8, 8)
        const StageLayout l = layoutStage(codes);
        SCOPED_TRACE(c.what);
        expectSoundLayout(l);
        // The eleven untouched obstacles are always there; the twelfth adds one only when its cell
        // was free.
        EXPECT_EQ(countOn(l.board, CELL_OBSTACLE), c.placed ? 12 : 11);
        EXPECT_EQ(l.board[8][8], CELL_EMPTY);
        // Also keeps the lookup within the grid, since a code such as 144 or -4 would split into
        // indexes outside it.
        if (c.placed) {
            EXPECT_EQ(l.board[c.code / 10][c.code % 10], CELL_OBSTACLE);
        }
    }
    StageCodes codes = baseCodes();
    // Puts the first obstacle on the goal cell (1,1). Goals live in a separate grid, so neither
    // the goal nor the total changes.
    codes[obstacleItem(1)] = 11;
    const StageLayout l = layoutStage(codes);
    EXPECT_EQ(l.goalGrid[1][1], 1);  // the goal stays under the obstacle
    EXPECT_EQ(l.goalTotal, 12);
}

// Pieces are settled in item order, and one whose code can't be used goes to the first free cell,
// searched along the rows from the top left. Goals don't make a cell taken: the base goals lie on
// (1,1) and (2,1), yet repaired pieces land there. A repair takes its cell at once, so a later
// piece naming that cell is repaired in turn.
TEST(StageLayout, PiecesNotOnAFreePlayingCellGoToTheFirstFreeOne) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> pieces;  // (item, code)
        std::vector<std::pair<int, Cell>> expect; // (item, cell)
        // Counts moved pieces only; a piece whose code names a free cell is not a repair, even on
        // (1,1).
        int repaired;
    };
    const std::vector<Case> cases = {
        {"code 0", {{pieceItem(1, 1), 0}}, {{pieceItem(1, 1), {1, 1}}}, 1},
        {"code 99", {{pieceItem(4, 2), 99}}, {{pieceItem(4, 2), {1, 1}}}, 1},
        {"negative", {{pieceItem(2, 1), -5}}, {{pieceItem(2, 1), {1, 1}}}, 1},
        {"a wall on the left", {{pieceItem(3, 1), 5}}, {{pieceItem(3, 1), {1, 1}}}, 1},
        {"a wall at the bottom", {{pieceItem(3, 1), 39}}, {{pieceItem(3, 1), {1, 1}}}, 1},
        {"above 99", {{pieceItem(6, 2), 345}}, {{pieceItem(6, 2), {1, 1}}}, 1},
        {"on an earlier piece", {{pieceItem(5, 1), 18}}, {{pieceItem(5, 1), {1, 1}}, {pieceItem(1, 1), {1, 8}}}, 1},
        {"two repaired take the next cells",
         {{pieceItem(1, 1), 0}, {pieceItem(1, 2), 0}},
         {{pieceItem(1, 1), {1, 1}}, {pieceItem(1, 2), {2, 1}}},
         2},
        {"the first cell taken by a piece", {{pieceItem(1, 1), 11}, {pieceItem(2, 1), 0}},
         {{pieceItem(1, 1), {1, 1}}, {pieceItem(2, 1), {2, 1}}}, 1},
        {"a later piece naming a repaired piece's cell",
         {{pieceItem(1, 1), 0}, {pieceItem(2, 2), 11}},
         {{pieceItem(1, 1), {1, 1}}, {pieceItem(2, 2), {2, 1}}},
         2},
    };
    for (const Case& c : cases) {
        StageCodes codes = baseCodes();
        for (const auto& [item, code] : c.pieces) codes[item] = static_cast<std::int16_t>(code);
        const StageLayout l = layoutStage(codes);
        SCOPED_TRACE(c.what);
        expectSoundLayout(l);
        EXPECT_EQ(l.repairedPieces, c.repaired);
        for (const auto& [item, cell] : c.expect) {
            // Undoes pieceItem: item 20 gives colour 7 / 2 + 1 = 4 and index 7 % 2 + 1 = 2.
            const int colour = (item - 13) / 2 + 1, index = (item - 13) % 2 + 1;
            EXPECT_EQ(cellText(l.piecePos[colour][index]), cellText(cell)) << "item " << item;
        }
    }
}

TEST(StageLayout, AllCodesZeroStillGivesASoundBoard) {
    const StageLayout l = layoutStage(StageCodes{});
    expectSoundLayout(l);
    EXPECT_EQ(l.goalTotal, 0);
    // Code 0 names the wall corner, so every piece needs a new cell, while goals and obstacles
    // with that code are dropped.
    EXPECT_EQ(l.repairedPieces, 12);
    EXPECT_EQ(countOn(l.board, CELL_OBSTACLE), 0);
    // Rows from the top, cells from the left.
    for (int n = 0; n < 12; ++n) {
        const Cell p = l.piecePos[n / 2 + 1][n % 2 + 1];
        // Eight pieces fill row 1 and four begin row 2: n = 9, colour 5 index 2, lands on (9 % 8 +
        // 1, 9 / 8 + 1) = (2,2).
        EXPECT_EQ(cellText(p), cellText({static_cast<std::int16_t>(n % 8 + 1), static_cast<std::int16_t>(n / 8 + 1)}));
    }
}

TEST(StageLayout, GoalsNeverBlockAMove) {
    // Both pieces of colour 1 step onto goal cells.
    StageCodes codes = baseCodes();
    // The goals lie one step ahead of each piece: (3,4) moves right onto (4,4), and its partner on
    // (6,6) moves left onto (5,6).
    codes[goalItem(1, 1)] = 44;
    codes[goalItem(1, 2)] = 56;
    codes[pieceItem(1, 1)] = 34;
    codes[pieceItem(1, 2)] = 66;
    const StageLayout l = layoutStage(codes);
    // Confirms that the goals really are on the target cells; without them the move would prove
    // nothing.
    ASSERT_EQ(l.goalGrid[4][4], 1);
    ASSERT_EQ(l.goalGrid[5][6], 1);
    const Cell controlled = l.piecePos[1][1], partner = l.piecePos[1][2];
    ASSERT_TRUE(firstCellFree(l.board, controlled, DIR_RIGHT));
    const MovePlan plan = planMove(l.board, controlled, partner, DIR_RIGHT);
    EXPECT_FALSE(plan.refused);
    EXPECT_TRUE(plan.partnerMoves);
    EXPECT_EQ(cellText(plan.controlledTo), "(4,4)");
    EXPECT_EQ(cellText(plan.partnerTo), "(5,6)");
}

}  // namespace

namespace {

// Twelve Space presses visit every piece once, in the order of the colours and
// then the other index; Return twice comes back.
TEST(Selection, SpaceVisitsEveryPieceAndReturnFlips) {
    // The default selection must be colour 1, index 1, which the first entry of seen confirms.
    Selection s;
    std::vector<Selection> seen;
    for (int n = 0; n < 12; ++n) {
        // Recorded before the step, so seen[0] is the starting selection and the twelfth step must
        // lead back to it.
        seen.push_back(s);
        s = afterSpace(s);
    }
    EXPECT_EQ(s, (Selection{1, 1}));
    // The colour changes on every press and the index after six: n = 5 is colour 6 index 1, n = 6
    // is colour 1 index 2.
    for (int n = 0; n < 12; ++n) EXPECT_EQ(seen[n], (Selection{n % 6 + 1, n < 6 ? 1 : 2})) << n;
    EXPECT_EQ(afterSpace(Selection{6, 2}), (Selection{1, 1}));
    // Return keeps the colour and swaps the index between 1 and 2, so it picks the partner.
    EXPECT_EQ(afterReturn(Selection{4, 1}), (Selection{4, 2}));
    EXPECT_EQ(afterReturn(afterReturn(Selection{4, 1})), (Selection{4, 1}));
}

}  // namespace

// The puzzle model: what applyKey says and does for every kind of key.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "rules/puzzle.h"
#include "tests/support/case_name.h"

namespace {

// Colour 1 at (3, 4) and (6, 4), its goals at (4, 4) and (5, 4); colour 2
// at (6, 5); an obstacle at (2, 4); colour 3 at (5, 1), against the top
// wall, and (5, 3); the rest on row 8.
Puzzle smallPuzzle() {
    // Codes 1 to 12 hold the goals and 13 to 24 the pieces, two per colour, with x as the tens
    // digit and y as the units: 34 is (3, 4). A goal of 0 means none, so colour 1 alone has goals
    // here.
    StageCodes codes{};
    const int items[24] = {44, 54, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 34, 64, 65, 18, 51, 53, 48, 58, 68, 78, 88, 28};
    for (int k = 0; k < 24; ++k) codes[1 + k] = static_cast<std::int16_t>(items[k]);
    // The obstacle follows the 24 goals and pieces, in the same notation: (2, 4).
    codes[25] = 24;
    Puzzle p;
    placeWalls(p);
    placeStage(p, codes);
    startBoard(p);
    return p;
}

// One row of the table: a key pressed after the keys in `before`, and what must come of it.
// `move`, `partner` and the two cells are compared for KeyKind::Move alone; in other rows they are
// fillers.
struct KeyCase {
    const char* what;
    std::vector<std::string> before;  // keys applied first
    std::string key;
    KeyKind kind;
    MoveResult move;
    PartnerStep partner;
    bool logged;
    // Where the two pieces stand after the key. A blocked or refused move expects the cells they
    // already had, not the ones they tried to enter.
    Cell controlledTo, partnerTo;
    // The total since the start of the board, so moves made by `before` count too.
    int moveCount;
};

// GoogleTest finds this overload by its argument type and prints the description when a case
// fails.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }

class ApplyKey : public testing::TestWithParam<KeyCase> {};

TEST_P(ApplyKey, SaysWhatHappenedAndChangesOnlyThat) {
    const KeyCase& c = GetParam();
    Puzzle p = smallPuzzle();
    for (const std::string& k : c.before) applyKey(p, k);
    const Puzzle was = p;
    const KeyOutcome o = applyKey(p, c.key);
    EXPECT_EQ(o.kind, c.kind);
    // The plain difference works because these cases log too few keys to wrap the index.
    EXPECT_EQ(p.moveLog.writeIndex - was.moveLog.writeIndex, c.logged ? 1 : 0);
    if (c.logged) {
        // The write index points at the next free entry, so its old value finds the new one. Just
        // the last character is logged: "\0M" leaves "M".
        EXPECT_EQ(p.moveLog.entries[was.moveLog.writeIndex], std::string(1, c.key.back()));
    }
    EXPECT_EQ(p.moveCount, c.moveCount);
    if (c.kind != KeyKind::Move) {
        EXPECT_EQ(p.board, was.board);
        return;
    }
    EXPECT_EQ(o.move, c.move);
    EXPECT_EQ(o.partner, c.partner);
    const int colour = p.controlledColour, index = p.controlledIndex;
    EXPECT_EQ(p.piecePos[colour][index], c.controlledTo);
    // Indexes are 1 and 2, so 3 - index is the partner.
    EXPECT_EQ(p.piecePos[colour][3 - index], c.partnerTo);
    EXPECT_EQ(o.controlledTo, c.controlledTo);
    EXPECT_EQ(o.partnerTo, c.partnerTo);
    EXPECT_EQ(p.board[c.controlledTo.x][c.controlledTo.y], colour);
    EXPECT_EQ(p.board[c.partnerTo.x][c.partnerTo.y], colour);
    if (c.move != MoveResult::Moved) {
        EXPECT_EQ(p.board, was.board);
    }
}

// The length must be given: without it the string would end at the leading NUL and be empty.
const std::string UP("\0H", 2), DOWN("\0P", 2), LEFT("\0K", 2), RIGHT("\0M", 2);
const std::vector<std::string> NONE;
// Each Space goes on to the next colour and keeps the index: (1, 1), (2, 1), (3, 1), the piece at
// (5, 1).
const std::vector<std::string> COLOUR_3{" ", " "};
// Return then switches to the other piece of the colour, at (5, 3).
const std::vector<std::string> COLOUR_3_SECOND{" ", " ", "\r"};

// The partner steps the opposite way, and y grows downwards. Up takes (3, 4) to (3, 3) while the
// partner at (6, 4) tries (6, 5) and stays, yet the move counts. A blocked key leaves no log
// entry; a refused one is logged but not counted.
INSTANTIATE_TEST_SUITE_P(
    Keys, ApplyKey,
    testing::Values(
        KeyCase{"right: the partner goes left", NONE, RIGHT, KeyKind::Move, MoveResult::Moved, PartnerStep::Moves,
                true, {4, 4}, {5, 4}, 1},
        KeyCase{"the typed letter M moves as the cursor key does", NONE, "M", KeyKind::Move, MoveResult::Moved,
                PartnerStep::Moves, true, {4, 4}, {5, 4}, 1},
        KeyCase{"lower-case m does nothing", NONE, "m", KeyKind::Other, MoveResult::Blocked, PartnerStep::Moves,
                false, {3, 4}, {6, 4}, 0},
        KeyCase{"left: the obstacle in front blocks, nothing logged", NONE, LEFT, KeyKind::Move, MoveResult::Blocked,
                PartnerStep::Moves, false, {3, 4}, {6, 4}, 0},
        KeyCase{"twice right: the partner stands in front", {RIGHT}, RIGHT, KeyKind::Move, MoveResult::Blocked,
                PartnerStep::Moves, false, {4, 4}, {5, 4}, 1},
        KeyCase{"up: the partner is held by colour 2 below it", NONE, UP, KeyKind::Move, MoveResult::Moved,
                PartnerStep::HeldByPiece, true, {3, 3}, {6, 4}, 1},
        KeyCase{"the other piece right: its partner held by the obstacle", {"\r"}, RIGHT, KeyKind::Move,
                MoveResult::Moved, PartnerStep::HeldByObstacle, true, {7, 4}, {3, 4}, 1},
        KeyCase{"down: the partner held by the top wall", COLOUR_3_SECOND, DOWN, KeyKind::Move, MoveResult::Moved,
                PartnerStep::HeldByWall, true, {5, 4}, {5, 1}, 1},
        KeyCase{"down: both would enter (5, 2), logged and refused", COLOUR_3, DOWN, KeyKind::Move,
                MoveResult::Refused, PartnerStep::Moves, true, {5, 1}, {5, 3}, 0},
        KeyCase{"Space", NONE, " ", KeyKind::Select, MoveResult::Blocked, PartnerStep::Moves, true, {}, {}, 0},
        KeyCase{"Return", NONE, "\r", KeyKind::Select, MoveResult::Blocked, PartnerStep::Moves, true, {}, {}, 0},
        KeyCase{"Q", NONE, "q", KeyKind::Quit, MoveResult::Blocked, PartnerStep::Moves, false, {}, {}, 0},
        KeyCase{"ROLL DOWN ends in Q", NONE, std::string("\0Q", 2), KeyKind::Quit, MoveResult::Blocked,
                PartnerStep::Moves, false, {}, {}, 0},
        KeyCase{"INS ends in R", NONE, std::string("\0R", 2), KeyKind::RandomStage, MoveResult::Blocked,
                PartnerStep::Moves, false, {}, {}, 0},
        KeyCase{"a digit", NONE, "7", KeyKind::ChooseStage, MoveResult::Blocked, PartnerStep::Moves, false, {}, {}, 0},
        KeyCase{"L", NONE, "l", KeyKind::Load, MoveResult::Blocked, PartnerStep::Moves, false, {}, {}, 0}),
    NamedByWhat());

TEST(ApplyKeyBlocked, ThePieceInFrontBlocksWithoutALogEntry) {
    Puzzle p = smallPuzzle();
    applyKey(p, " ");  // colour 2 at (6, 5): (6, 4) above it holds colour 1
    const KeyOutcome o = applyKey(p, UP);
    EXPECT_EQ(o.move, MoveResult::Blocked);
    // The index starts at 1, so 2 means that the Space alone was logged.
    EXPECT_EQ(p.moveLog.writeIndex, 2);
}

TEST(ApplyKeySelect, SelectionFollowsTheWholeKeyText) {
    Puzzle p = smallPuzzle();
    KeyOutcome o = applyKey(p, " ");
    EXPECT_TRUE(o.selectionChanged);
    EXPECT_EQ(o.after, (Selection{2, 1}));
    o = applyKey(p, "\r");
    EXPECT_EQ(o.after, (Selection{2, 2}));
    // A longer text ending in a blank is logged as the blank and selects nothing.
    o = applyKey(p, std::string("\0 ", 2));
    EXPECT_FALSE(o.selectionChanged);
    EXPECT_EQ(o.after, (Selection{2, 2}));
    // Entries 1 and 2 hold the earlier Space and Return.
    EXPECT_EQ(p.moveLog.entries[3], " ");
    EXPECT_EQ(p.controlledColour, 2);
    EXPECT_EQ(p.controlledIndex, 2);
}

TEST(ApplyKeyClear, IsSaidByTheKeyThatPutsTheLastPieceHome) {
    Puzzle p = smallPuzzle();
    EXPECT_FALSE(applyKey(p, "x").cleared);
    EXPECT_EQ(p.piecesHome, 0);
    const KeyOutcome o = applyKey(p, RIGHT);
    // One key brings both pieces home, (3, 4) to (4, 4) and (6, 4) to (5, 4), and no other colour
    // has a goal to fill.
    EXPECT_TRUE(o.cleared);
    EXPECT_EQ(p.piecesHome, 2);
    EXPECT_TRUE(isCleared(p));
}

TEST(ApplyKeyLog, WrapsToItsFirstEntryAfterTwoThousand) {
    Puzzle p = smallPuzzle();
    // Space suits this because it is logged whatever the board looks like. Starting from 1,
    // LOG_CAPACITY - 1 of them leave the index on the last entry, still unwritten.
    for (int n = 0; n < LOG_CAPACITY - 1; ++n) applyKey(p, " ");
    EXPECT_EQ(p.moveLog.writeIndex, LOG_CAPACITY);
    applyKey(p, " ");
    EXPECT_EQ(p.moveLog.writeIndex, 1);
    // The index wraps after writing entry LOG_CAPACITY, so the element beyond it stays untouched.
    EXPECT_TRUE(p.moveLog.entries[LOG_CAPACITY + 1].empty());
    applyKey(p, "\r");
    // The second round overwrites the oldest entry and leaves the following ones as they were.
    EXPECT_EQ(p.moveLog.entries[1], "\r");
    EXPECT_EQ(p.moveLog.entries[2], " ");
}

}  // namespace

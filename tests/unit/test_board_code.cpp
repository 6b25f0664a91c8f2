// Board codes: every board a stage or the random generator sets up, and every
// one that moves make of it, reads back the same from a short URL-safe code;
// a code that is wrong in any way is refused with words that say how.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "files/formats/board_code.h"
#include "files/formats/data_set.h"
#include "files/formats/stage_format.h"
#include "rules/puzzle.h"
#include "tests/stages/read_file.h"
#include "tests/support/case_name.h"

namespace {

// Checks that boards survive the trip through boardCode and readBoardCode, and that bad codes are
// refused with the exact reason. Boards come from the shipped stage files, from a seeded random
// generator with keys played on them, and from a table of odd stages; each is compared as the text
// that describe makes. Damaged codes start from the code of ordinaryBoard, while impossible boards
// start from goodFields and go through packBoardCode, which gives them a valid check. The cases of
// the tables take their test names from their descriptions.
const std::string URL_SAFE = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The whole board as text, so that two boards compare with a readable difference.
std::string describe(const SharedBoard& b) {
    const StageLayout& l = b.layout;
    std::string out;
    // Printed row by row so that the text looks like the board, although the arrays take the
    // column first. The board is shown with its border, 0..9, the goal grid beside it for the
    // playing cells 1..8 only.
    for (int y = 0; y <= 9; ++y) {
        // One character a cell keeps the columns straight; a value above 9 shows as a character
        // after the digit 9 and still compares as different.
        for (int x = 0; x <= 9; ++x) out += static_cast<char>('0' + l.board[x][y]);
        out += "  ";
        for (int x = 1; x <= 8 && y >= 1 && y <= 8; ++x) out += static_cast<char>('0' + l.goalGrid[x][y]);
        out += '\n';
    }
    // Pieces are listed by colour and index, so a board that came back with two partners exchanged
    // differs here whatever its grid shows.
    for (int c = 1; c <= COLOURS; ++c)
        for (int i = 1; i <= 2; ++i)
            out += "piece " + std::to_string(c) + "." + std::to_string(i) + " at " + std::to_string(l.piecePos[c][i].x) +
                   "," + std::to_string(l.piecePos[c][i].y) + "\n";
    // The total has to be compared on its own, because two goal items on one cell look like one in
    // the grid.
    out += "goal total " + std::to_string(l.goalTotal) + ", selected " + std::to_string(b.selected.colour) + "." +
           std::to_string(b.selected.index) + "\n";
    return out;
}

const std::vector<Selection>& everySelection() {
    // Built on the first call and shared by all later ones, since every layout tested walks
    // through it.
    static const std::vector<Selection> all = [] {
        std::vector<Selection> s;
        for (int c = 1; c <= COLOURS; ++c)
            for (int i = 1; i <= 2; ++i) s.push_back({c, i});
        return s;
    }();
    return all;
}

void expectReadsBack(const SharedBoard& board) {
    const std::string code = boardCode(board);
    EXPECT_LE(code.size(), 64u);
    EXPECT_EQ(code.find_first_not_of(URL_SAFE), std::string::npos) << code;
    const BoardCodeRead read = readBoardCode(code);
    // A refused code has no board worth comparing. The ASSERT leaves only this helper, so the
    // caller goes on with its next board.
    ASSERT_TRUE(read.accepted) << read.reason << "\n" << code << "\n" << describe(board);
    EXPECT_EQ(describe(read.board), describe(board)) << code;
}

// The selection is part of the code, so one layout gives a different code for each piece that can
// be selected.
void expectReadsBackWithEverySelection(const StageLayout& layout) {
    for (const Selection s : everySelection()) expectReadsBack({layout, s});
}

StageCodes stageCodes(const std::array<int, 12>& goals, const std::array<int, 12>& pieces,
                      const std::array<int, 12>& obstacles) {
    // The table counts from 1: goals in 1..12, pieces in 13..24, obstacles in 25..36. Entry 0 is
    // unused here and stays 0. Within each group two neighbouring slots belong to one colour.
    StageCodes codes{};
    for (int k = 0; k < 12; ++k) {
        codes[1 + k] = static_cast<std::int16_t>(goals[k]);
        codes[13 + k] = static_cast<std::int16_t>(pieces[k]);
        codes[25 + k] = static_cast<std::int16_t>(obstacles[k]);
    }
    return codes;
}

// An ordinary stage: each colour's pieces on rows 1 and 8, its goals in the
// middle, three obstacles.
const std::array<int, 12> GOALS = {33, 34, 35, 36, 43, 44, 45, 46, 53, 54, 55, 56};
// A code is ten times the column plus the row: 81 is column 8, row 1, and 18 is column 1, row 8.
const std::array<int, 12> PIECES = {11, 21, 31, 41, 51, 61, 71, 81, 18, 28, 38, 48};
// The nine places not given are 0, which names no cell.
const std::array<int, 12> OBSTACLES = {62, 63, 64};

SharedBoard ordinaryBoard() { return {layoutStage(stageCodes(GOALS, PIECES, OBSTACLES)), {1, 1}}; }

// ---- boards that read back -------------------------------------------------------------

TEST(BoardCode, EveryShippedStageReadsBackWithEverySelection) {
    for (const char* letter : {"", "b", "c"}) {
        const std::string name = stageFileName(dataSetSuffixOf(letter).value_or(""));
        SCOPED_TRACE(name);
        const StageFileRead file = readStageFile(readFile(std::string(NEMOTAS_DATA_DIR) + "/" + name));
        // Stops before the table is used if the file holds less than all its stages; the message
        // says what is lacking.
        ASSERT_TRUE(file.complete()) << file.shortfall();
        for (int s = 1; s <= STAGE_COUNT; ++s) {
            SCOPED_TRACE(s);
            // Stage numbers start at 1, as the index into the table does.
            expectReadsBackWithEverySelection(layoutStage(file.table.codes[s]));
        }
    }
}

// Random boards, and the boards that keys make of them (as undo and redo show them).
TEST(BoardCode, ThousandRandomBoardsAndTheirMovesReadBack) {
    // A fixed seed makes a failing board come up again on the next run, and the trace below gives
    // its number.
    std::mt19937 gen(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::function<double()> randomUnit = [&] { return unit(gen); };
    // Four of the keys are two characters long and start with a NUL. The length must be given,
    // because a string made from the literal alone would end at that NUL and be empty.
    const std::vector<std::string> keys = {" ", "\r", std::string("\0H", 2), std::string("\0P", 2),
                                           std::string("\0K", 2), std::string("\0M", 2)};
    int moved = 0;
    for (int n = 0; n < 1000; ++n) {
        SCOPED_TRACE(n);
        Puzzle p;
        placeWalls(p);
        placeRandomBoard(p, randomUnit);
        startBoard(p);
        // The board as set up is tried with every selection; after the keys it is tried only with
        // the selection that the play has left.
        expectReadsBackWithEverySelection(layoutOf(p));
        // Each board gets forty keys drawn at random. Keys that do not move a piece are played
        // too, but not counted.
        for (int k = 0; k < 40; ++k)
            if (applyKey(p, keys[gen() % keys.size()]).move == MoveResult::Moved) ++moved;
        expectReadsBack({layoutOf(p), selectionOf(p)});
    }
    // Of 40 * 1000 = 40000 keys more than 1000 must move a piece, over one a board on average.
    EXPECT_GT(moved, 1000);  // the boards after the keys are not merely the boards set up
}

struct OddStage {
    const char* what;
    std::array<int, 12> goals, pieces, obstacles;
    // What the layout shows, so that each case is the odd board it says.
    int goalTotal, goalCells, obstacleCount, goalsUnderObstacles;
};

// googletest calls this to show a case in its messages; without it the case would appear as raw
// bytes.
void PrintTo(const OddStage& c, std::ostream* os) { *os << c.what; }

class OddStages : public testing::TestWithParam<OddStage> {};

TEST_P(OddStages, ReadBackWithEverySelection) {
    const OddStage& c = GetParam();
    // Goes through the same layout step as a real stage, so codes that name no cell are dropped
    // before the board is coded. Of the goals 33, 34, 0, 10, 20 .. 80, 5 only the first two have
    // both column and row in 1..8, and the total is 2.
    const StageLayout layout = layoutStage(stageCodes(c.goals, c.pieces, c.obstacles));
    int goalCells = 0, obstacles = 0, underObstacles = 0;
    for (int x = 1; x <= 8; ++x)
        for (int y = 1; y <= 8; ++y) {
            // A comparison adds 1 or 0. A goal under an obstacle is counted in all three sums.
            goalCells += layout.goalGrid[x][y] != 0;
            obstacles += layout.board[x][y] == CELL_OBSTACLE;
            underObstacles += layout.goalGrid[x][y] != 0 && layout.board[x][y] == CELL_OBSTACLE;
        }
    // The total counts goal items, the next check counts cells: with two items on one cell they
    // are 12 and 11.
    EXPECT_EQ(layout.goalTotal, c.goalTotal);
    EXPECT_EQ(goalCells, c.goalCells);
    // Of the obstacle codes 10, 90, 5, 11, 62, 62, 0, -3, 300 and 63 only 62 and 63 count: 11 lies
    // under a piece, 62 comes twice, and the others name no playing cell.
    EXPECT_EQ(obstacles, c.obstacleCount);
    EXPECT_EQ(underObstacles, c.goalsUnderObstacles);
    expectReadsBackWithEverySelection(layout);
}

INSTANTIATE_TEST_SUITE_P(
    BoardCode, OddStages,
    testing::Values(
        OddStage{"an ordinary stage", GOALS, PIECES, OBSTACLES, 12, 12, 3, 0},
        OddStage{"goals under obstacles", GOALS, PIECES, {33, 56, 77}, 12, 12, 3, 2},
        OddStage{"two colours' goal items on one cell",
                 {33, 34, 35, 36, 33, 44, 45, 46, 53, 54, 55, 56}, PIECES, OBSTACLES, 12, 11, 3, 0},
        OddStage{"one colour's two goal items on one cell",
                 {33, 34, 35, 36, 43, 44, 45, 46, 53, 54, 55, 55}, PIECES, OBSTACLES, 12, 11, 3, 0},
        OddStage{"every goal item on one cell", {55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55}, PIECES, OBSTACLES,
                 12, 1, 3, 0},
        OddStage{"colours without goals", {33, 34, 0, 10, 20, 30, 40, 50, 60, 70, 80, 5}, PIECES, OBSTACLES, 2, 2, 3, 0},
        OddStage{"no goals at all", {}, PIECES, OBSTACLES, 0, 0, 3, 0},
        OddStage{"goal codes naming no cell", {33, 34, 99, -5, 150, 36, 43, 44, 45, 46, 53, 54}, PIECES, OBSTACLES,
                 9, 9, 3, 0},
        OddStage{"a colour's goals from the bottom up", {88, 11, 35, 36, 43, 44, 45, 46, 53, 54, 55, 56}, PIECES,
                 OBSTACLES, 12, 12, 3, 0},
        OddStage{"fewer obstacles: a wall, a piece, one cell twice, no cell",
                 GOALS, PIECES, {10, 90, 5, 11, 62, 62, 0, -3, 300, 63}, 12, 12, 2, 0},
        OddStage{"no obstacles", GOALS, PIECES, {}, 12, 12, 0, 0},
        OddStage{"twelve obstacles", GOALS, PIECES, {22, 23, 24, 25, 26, 27, 72, 73, 74, 75, 76, 77}, 12, 12, 12, 0},
        OddStage{"pieces that the file left at 0 stand on the first free cells", GOALS,
                 {11, 21, 0, 0, 0, 0, 71, 81, 18, 28, 38, 48}, OBSTACLES, 12, 12, 3, 0},
        OddStage{"pieces on the goals, partners swapped", GOALS,
                 {34, 33, 36, 35, 44, 43, 46, 45, 54, 53, 56, 55}, OBSTACLES, 12, 12, 3, 0},
        OddStage{"the corners", {11, 88, 18, 81, 0, 0, 0, 0, 0, 0, 0, 0}, {11, 88, 18, 81, 12, 87, 17, 82, 22, 77, 27, 72},
                 {21, 78, 28, 71}, 4, 4, 4, 0}),
    NamedByWhat());

TEST(BoardCode, BlanksAndALineEndAroundACodeAreIgnored) {
    const std::string code = boardCode(ordinaryBoard());
    // A blank in front, a line end behind, and both sides at once with a tab among them.
    for (const std::string& text : {" " + code, code + "\r\n", "\t" + code + " \n"}) {
        const BoardCodeRead read = readBoardCode(text);
        ASSERT_TRUE(read.accepted) << read.reason;
        EXPECT_EQ(describe(read.board), describe(ordinaryBoard()));
    }
}

// A code once sent reads for ever: the fields of version A are fixed.
TEST(BoardCode, AnOldCodeReadsAsItsBoardStill) {
    const std::string sent = "ADAAQgxBRh-OeuyZtGrKHEiwqdSrQAAAAAgICAAhmU";
    const BoardCodeRead read = readBoardCode(sent);
    ASSERT_TRUE(read.accepted) << read.reason;
    EXPECT_EQ(describe(read.board), describe(ordinaryBoard()));
    // Compared in both directions: the old code must give this board, and the board must still
    // give the old code. A field moved or widened in writer and reader alike would pass the round
    // trips above but fail here.
    EXPECT_EQ(boardCode(ordinaryBoard()), sent);
}

// ---- codes refused -----------------------------------------------------------------------

const std::string CUT_SHORT = "the code is cut short";
// The reasons are compared word for word, so new wording in the reader has to be carried over to
// these constants.
const std::string MISTYPED = "the code's check does not match: a character may be mistyped";
const std::string UNKNOWN_VERSION = "the code is of a version this game does not know";
const std::string FOREIGN = "the code holds a character that is not a letter, a digit, - or _";
// Only the start of the reason; the test adds the fault that its case names.
const std::string IMPOSSIBLE = "the code describes an impossible board: ";

struct BadCode {
    const char* what;
    // Makes the bad code from a good one. It is a plain function pointer, so the lambdas in the
    // table must not capture anything.
    std::string (*make)(const std::string& good);
    std::string reason;
};

void PrintTo(const BadCode& c, std::ostream* os) { *os << c.what; }

class BadCodes : public testing::TestWithParam<BadCode> {};

TEST_P(BadCodes, AreRefusedSayingWhy) {
    const std::string good = boardCode(ordinaryBoard());
    const std::string bad = GetParam().make(good);
    // Guards the case itself: damage that happened to change nothing would leave a good code, and
    // its acceptance would say nothing about the reader.
    ASSERT_NE(bad, good);
    const BoardCodeRead read = readBoardCode(bad);
    EXPECT_FALSE(read.accepted);
    EXPECT_EQ(read.reason, GetParam().reason) << bad;
}

// Takes its own copy of the text, so the good code stays whole for the next change. The position
// must lie inside the text.
std::string withCharAt(std::string s, std::size_t at, char c) {
    s[at] = c;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    BoardCode, BadCodes,
    testing::Values(
        BadCode{"empty", [](const std::string&) { return std::string(); }, "the code is empty"},
        BadCode{"blanks only", [](const std::string&) { return std::string(" \r\n"); }, "the code is empty"},
        BadCode{"the last character lost", [](const std::string& g) { return g.substr(0, g.size() - 1); }, CUT_SHORT},
        BadCode{"half of it", [](const std::string& g) { return g.substr(0, g.size() / 2); }, CUT_SHORT},
        BadCode{"the version letter alone", [](const std::string&) { return std::string("A"); }, CUT_SHORT},
        BadCode{"a character more", [](const std::string& g) { return g + "A"; },
                "the code is too long: something was added to it"},
        BadCode{"the code twice", [](const std::string& g) { return g + g; },
                "the code is too long: something was added to it"},
        BadCode{"version B", [](const std::string& g) { return withCharAt(g, 0, 'B'); }, UNKNOWN_VERSION},
        BadCode{"a lower-case version letter", [](const std::string& g) { return withCharAt(g, 0, 'a'); },
                UNKNOWN_VERSION},
        BadCode{"a digit for the version", [](const std::string& g) { return withCharAt(g, 0, '7'); },
                UNKNOWN_VERSION},
        BadCode{"a plus sign", [](const std::string& g) { return withCharAt(g, 9, '+'); }, FOREIGN},
        BadCode{"a slash", [](const std::string& g) { return withCharAt(g, 9, '/'); }, FOREIGN},
        BadCode{"an equals sign after it", [](const std::string& g) { return g + "="; }, FOREIGN},
        BadCode{"a blank inside", [](const std::string& g) { return withCharAt(g, 20, ' '); }, FOREIGN},
        BadCode{"a NUL byte", [](const std::string& g) { return withCharAt(g, 20, '\0'); }, FOREIGN},
        BadCode{"a full stop for the version", [](const std::string& g) { return withCharAt(g, 0, '.'); }, FOREIGN},
        BadCode{"a letter with an accent", [](const std::string& g) { return g.substr(0, 5) + "\xC3\xA9" + g.substr(7); },
                FOREIGN},
        BadCode{"one character mistyped",
                [](const std::string& g) { return withCharAt(g, 17, g[17] == 'x' ? 'y' : 'x'); }, MISTYPED},
        BadCode{"the filler bits of the last character set",
                [](const std::string& g) {
                    // A character's place in URL_SAFE is the value of its six bits, and ^ 1 turns
                    // over the lowest: U at place 20 becomes V at 21. The reader must not ignore
                    // that bit, or two different codes would give one board.
                    return withCharAt(g, g.size() - 1, URL_SAFE[URL_SAFE.find(g.back()) ^ 1]);
                },
                MISTYPED}),
    NamedByWhat());

// Every single character typed wrong and every two neighbours swapped is
// caught, wherever it lies, on every kind of board.
TEST(BoardCode, EveryMistypedCharacterAndEverySwapIsCaught) {
    std::vector<SharedBoard> boards = {ordinaryBoard()};
    // The opposite of the ordinary board: all goal items on one cell, no obstacles, and the last
    // piece selected.
    boards.push_back({layoutStage(stageCodes({55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55}, PIECES, {})), {6, 2}});
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 3; ++n) {
        Puzzle p;
        placeWalls(p);
        placeRandomBoard(p, [&] { return unit(gen); });
        // The three random boards select the second piece of colours 2, 3 and 4.
        boards.push_back({layoutOf(p), {n + 2, 2}});
    }
    for (const SharedBoard& board : boards) {
        const std::string good = boardCode(board);
        SCOPED_TRACE(good);
        for (std::size_t at = 0; at < good.size(); ++at)
            for (const char c : URL_SAFE) {
                // Putting the same character back would leave the code good.
                if (c == good[at]) continue;
                const BoardCodeRead read = readBoardCode(withCharAt(good, at, c));
                ASSERT_FALSE(read.accepted) << at << " " << c;
                // The version stands first and is judged by itself, so a change there gives its
                // own reason; at every other place the check has to notice. ASSERT ends the test
                // at the first miss, where EXPECT could print thousands.
                ASSERT_EQ(read.reason, at == 0 ? UNKNOWN_VERSION : MISTYPED) << at << " " << c;
            }
        for (std::size_t at = 0; at + 1 < good.size(); ++at) {
            // Two equal neighbours swapped are still the good code, which must be accepted.
            if (good[at] == good[at + 1]) continue;
            std::string swapped = good;
            std::swap(swapped[at], swapped[at + 1]);
            const BoardCodeRead read = readBoardCode(swapped);
            ASSERT_FALSE(read.accepted) << at;
            // A swap at place 0 brings a different character into the version's place.
            ASSERT_EQ(read.reason, at == 0 ? UNKNOWN_VERSION : MISTYPED) << at;
        }
    }
}

// Fields that no stage gives, written with a good check: each board is refused
// for what is impossible about it.
BoardCodeFields goodFields() {
    BoardCodeFields f;
    // The fields number the pieces from 0, so 11 is the last of the twelve and 12 is the first
    // that does not exist.
    f.selected = 11;
    f.goalTotal = 12;
    for (int k = 0; k < 12; ++k) {
        // Cells count from 0, eight to a row: pieces 0..7 fill row 1 and pieces 8..11 begin row 2.
        f.pieces[k] = k;                // rows 1 and 2
        // A goal is its cell plus 1, since 0 marks an empty slot. Row 3 starts at cell 16, so the
        // values run from 17 to 17 + 33 = 50, all different and inside 1..64.
        f.goals[k] = 1 + 16 + 3 * k;    // rising from row 3
    }
    // Bit n stands for cell n. Bits 52..63 are clear of the pieces on cells 0..11 and of the goals
    // on cells 16..49, so each case below can add a single fault.
    f.obstacles = std::uint64_t{0xFFF} << 52;  // the last twelve cells
    return f;
}

struct ImpossibleBoard {
    const char* what;
    void (*change)(BoardCodeFields&);
    std::string fault;  // empty: the board is possible after all
};

void PrintTo(const ImpossibleBoard& c, std::ostream* os) { *os << c.what; }

class ImpossibleBoards : public testing::TestWithParam<ImpossibleBoard> {};

TEST_P(ImpossibleBoards, AreRefusedSayingWhat) {
    BoardCodeFields f = goodFields();
    GetParam().change(f);
    // The code is packed after the change, so its check fits and only the rules of the board can
    // refuse it.
    const BoardCodeRead read = readBoardCode(packBoardCode(f));
    if (GetParam().fault.empty()) {
        EXPECT_TRUE(read.accepted) << read.reason;
        // A possible board must also pack to the same code again, so that it has one spelling
        // only.
        EXPECT_EQ(boardCode(read.board), packBoardCode(f));
    } else {
        EXPECT_FALSE(read.accepted);
        EXPECT_EQ(read.reason, IMPOSSIBLE + GetParam().fault);
    }
}

INSTANTIATE_TEST_SUITE_P(
    BoardCode, ImpossibleBoards,
    testing::Values(
        ImpossibleBoard{"none: the fields as they are", [](BoardCodeFields&) {}, ""},
        ImpossibleBoard{"a thirteenth piece selected", [](BoardCodeFields& f) { f.selected = 12; },
                        "the selected piece does not exist"},
        ImpossibleBoard{"the sixteenth piece selected", [](BoardCodeFields& f) { f.selected = 15; },
                        "the selected piece does not exist"},
        ImpossibleBoard{"partners on one cell", [](BoardCodeFields& f) { f.pieces[1] = f.pieces[0]; },
                        "two pieces on one cell"},
        ImpossibleBoard{"the last piece on the first one's cell", [](BoardCodeFields& f) { f.pieces[11] = f.pieces[0]; },
                        "two pieces on one cell"},
        ImpossibleBoard{"a goal past the last cell", [](BoardCodeFields& f) { f.goals[11] = 65; },
                        "a goal outside the board"},
        ImpossibleBoard{"a goal at 127", [](BoardCodeFields& f) { f.goals[0] = 127; }, "a goal outside the board"},
        ImpossibleBoard{"a colour's goals falling", [](BoardCodeFields& f) { std::swap(f.goals[2], f.goals[3]); },
                        "the goals of a colour are out of order"},
        ImpossibleBoard{"a colour's empty slot first",
                        [](BoardCodeFields& f) {
                            // Slot 4 is the first of colour 3, whose second is still filled. A
                            // colour with one goal must have it in the first slot.
                            f.goals[4] = 0;
                            // Lowered together with the goals, so that the order of the slots is
                            // the only fault left.
                            f.goalTotal = 11;
                        },
                        "the goals of a colour are out of order"},
        ImpossibleBoard{"a colour's one goal in its first slot",
                        [](BoardCodeFields& f) {
                            // The same colour with its second slot empty, which is the accepted
                            // way to write one goal.
                            f.goals[5] = 0;
                            f.goalTotal = 11;
                        },
                        ""},
        ImpossibleBoard{"a colour's two goals on one cell", [](BoardCodeFields& f) { f.goals[1] = f.goals[0]; },
                        "two goals on one cell"},
        ImpossibleBoard{"two colours' goals on one cell", [](BoardCodeFields& f) { f.goals[10] = f.goals[0]; },
                        "two goals on one cell"},
        ImpossibleBoard{"thirteen obstacles", [](BoardCodeFields& f) { f.obstacles |= std::uint64_t{1} << 40; },
                        "more than twelve obstacles"},
        ImpossibleBoard{"every cell an obstacle", [](BoardCodeFields& f) { f.obstacles = ~std::uint64_t{0}; },
                        "more than twelve obstacles"},
        ImpossibleBoard{"an obstacle under a piece",
                        [](BoardCodeFields& f) { f.obstacles = std::uint64_t{1} << f.pieces[7]; },
                        "an obstacle under a piece"},
        ImpossibleBoard{"an obstacle on a goal", [](BoardCodeFields& f) { f.obstacles = std::uint64_t{1} << 16; }, ""},
        ImpossibleBoard{"fewer goals counted than goal cells", [](BoardCodeFields& f) { f.goalTotal = 11; },
                        "a goal count that does not fit its goals"},
        ImpossibleBoard{"thirteen goals counted", [](BoardCodeFields& f) { f.goalTotal = 13; },
                        "a goal count that does not fit its goals"},
        ImpossibleBoard{"a goal counted with no goal cell",
                        [](BoardCodeFields& f) {
                            f.goals = {};
                            // Every counted item lies on some cell, so a count above 0 needs at
                            // least one goal cell.
                            f.goalTotal = 1;
                        },
                        "a goal count that does not fit its goals"},
        ImpossibleBoard{"no goals counted and none on the board",
                        [](BoardCodeFields& f) {
                            f.goals = {};
                            // Zero items on zero cells agree: a board without goals is possible.
                            f.goalTotal = 0;
                        },
                        ""},
        // Colour 1's goal cell hides only colour 1's second item; colour 2's
        // items come later and cannot lie under it.
        ImpossibleBoard{"colour 1's cell alone, three items counted",
                        [](BoardCodeFields& f) {
                            // Fills the first slot alone with cell 4 and leaves the other eleven
                            // empty.
                            f.goals = {5};
                            // Colour 1 has two items at most, so the third would need a cell of
                            // its own.
                            f.goalTotal = 3;
                        },
                        "a goal count that does not fit its goals"},
        ImpossibleBoard{"colour 1's cell alone, two items counted",
                        [](BoardCodeFields& f) {
                            f.goals = {5};
                            // Both of colour 1's items on cell 4: one cell shown, two items
                            // counted.
                            f.goalTotal = 2;
                        },
                        ""},
        ImpossibleBoard{"colour 6's cell alone, all twelve items counted",
                        [](BoardCodeFields& f) {
                            f.goals = {};
                            // Slot 10 is the first of colour 6, the last colour.
                            f.goals[10] = 5;
                            // The items of the five earlier colours can all lie hidden under this
                            // cell, 5 * 2 = 10, and with colour 6's own two that makes 12.
                            f.goalTotal = 12;
                        },
                        "",
                        }),
    NamedByWhat());

}  // namespace

// The solver on small boards whose answers are known by hand.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "rules/move_rule.h"
#include "solver/keys.h"
#include "solver/solver.h"
#include "solver/position.h"
#include "files/formats/board_picture.h"
#include "tests/support/case_name.h"

namespace {

StageCodes codesOf(const std::string& board) {
    const BoardPicture picture = parseCompactBoard(board);
    EXPECT_EQ(pictureFault(picture), "") << board;
    return encodePicture(picture);
}

// Rows 7 and 8 park the colours a board does not use.
const std::string PARKED_2_TO_6 = "/66....55/22334.4.";
const std::string PARKED_1_3_TO_6 = "/11....55/66334.4.";

struct Known {
    const char* what;
    std::string board;
    int moves;
    const char* keys;  // nullptr: more than one clear is optimal
};

class KnownBoards : public testing::TestWithParam<Known> {};

TEST_P(KnownBoards, SolveWithTheKnownCount) {
    const Known& k = GetParam();
    const StageCodes codes = codesOf(k.board);
    const solver::Result r = solver::solve(codes);
    ASSERT_EQ(r.outcome, solver::Outcome::Solved) << r.reason;
    EXPECT_EQ(r.moves, k.moves);
    if (k.keys) {
        EXPECT_EQ(r.keys, k.keys);
    }
    EXPECT_LE(r.startBound, r.moves);
    // The keys clear the stage on their last press, in exactly that many moves.
    const solver::Replay replay = solver::replayKeys(codes, r.keys);
    EXPECT_EQ(replay.moves, k.moves);
    if (k.moves > 0) {
        EXPECT_EQ(replay.keysUntilClear, static_cast<int>(r.keys.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Solver, KnownBoards,
    testing::Values(
        // Both goals already hold their pieces.
        Known{"cleared", "[a1]......./......../......../.......[a1]/......../......../66....55/22334.4.", 0, ""},
        // No colour has a goal: nothing to do.
        Known{"no goals", "11....../......../......../......../......../......../66....55/22334.4.", 0, ""},
        // Piece (1,1) steps left and its partner mirrors it to the right.
        Known{"mirror", "......../......../......../..a11a../......../......../66....55/22334.4.", 1, "K"},
        // Only piece (1,2) can make it: its partner is held by the left wall.
        Known{"wall holds", "......../......../......../[a1]...1a../......../......../66....55/22334.4.", 1, "\rM"},
        // Colour 2, piece 2: Return and Space select it; an obstacle holds its partner.
        Known{"obstacle holds", "......../......../.#[b2]..2b./......../......../......../11....55/66334.4.", 1,
              "\r M"},
        // Two moves: each piece must make two steps along x, against each other.
        Known{"two steps", "......../......../a1..1.a./......../......../...#..../66....55/22334.4.", 2, nullptr},
        // One piece must go up two rows while the other stays: its partner is
        // held twice by a piece of colour 2 standing below it.
        Known{"piece holds", "......../..a...../......../..1...../......[a1]./......2./66....55/2.334.4.", 2,
              "HH"}),
    [](const testing::TestParamInfo<Known>& info) {
        std::string name = info.param.what;
        for (char& c : name) if (c == ' ') c = '_';
        return name;
    });

// A plain breadth-first search over whole boards by the game's rule, apart
// from the solver: the fewest moves, -1 when no board within reach is
// cleared, -2 past maxBoards.
int plainSearch(const StageCodes& codes, std::size_t maxBoards) {
    const StageLayout start = layoutStage(codes);
    auto keyOf = [](const BoardGrid& b) { return std::string(reinterpret_cast<const char*>(&b), sizeof b); };
    std::unordered_map<std::string, int> seen{{keyOf(start.board), 0}};
    std::deque<BoardGrid> queue{start.board};
    while (!queue.empty()) {
        const BoardGrid board = queue.front();
        queue.pop_front();
        const int moves = seen[keyOf(board)];
        if (countHome(board, start.goalGrid) == start.goalTotal) return moves;
        for (std::int16_t x = 1; x <= 8; ++x)
            for (std::int16_t y = 1; y <= 8; ++y) {
                const int colour = board[x][y];
                if (colour < 1 || colour > 6) continue;
                Cell partner{};
                for (std::int16_t px = 1; px <= 8; ++px)
                    for (std::int16_t py = 1; py <= 8; ++py)
                        if (board[px][py] == colour && (px != x || py != y)) partner = {px, py};
                for (int dir = DIR_UP; dir <= DIR_LEFT; ++dir) {
                    if (!firstCellFree(board, {x, y}, dir)) continue;
                    const MovePlan plan = planMove(board, {x, y}, partner, dir);
                    if (plan.refused) continue;
                    BoardGrid next = board;
                    applyMove(next, {x, y}, partner, plan);
                    if (seen.emplace(keyOf(next), moves + 1).second) queue.push_back(next);
                }
            }
        if (seen.size() > maxBoards) return -2;
    }
    return -1;
}

struct Small {
    const char* what;
    std::string board;
};

class AgainstPlainSearch : public testing::TestWithParam<Small> {};

// Every bound the solver can use finds the fewest moves the plain search finds.
TEST_P(AgainstPlainSearch, AgreesWithEveryBound) {
    const StageCodes codes = codesOf(GetParam().board);
    const int plain = plainSearch(codes, 3'000'000);
    ASSERT_NE(plain, -2) << "the board is too big for the plain search";
    for (const solver::Bound bound : {solver::Bound::Colours, solver::Bound::Pairs, solver::Bound::Automatic}) {
        solver::Options options;
        options.bound = bound;
        options.pairsAfter = 1;  // the automatic bound switches to the pairs at once
        options.threads = 3;
        const solver::Result r = solver::solve(codes, options);
        SCOPED_TRACE(static_cast<int>(bound));
        if (plain < 0) {
            EXPECT_EQ(r.outcome, solver::Outcome::Unsolvable) << r.reason;
            continue;
        }
        ASSERT_EQ(r.outcome, solver::Outcome::Solved) << r.reason;
        EXPECT_EQ(r.moves, plain);
        EXPECT_LE(r.startBound, plain);
        const solver::Replay replay = solver::replayKeys(codes, r.keys);
        EXPECT_EQ(replay.moves, plain);
        if (plain > 0) {
            EXPECT_EQ(replay.keysUntilClear, static_cast<int>(r.keys.size()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Solver, AgainstPlainSearch,
    testing::Values(
        Small{"mirror", "......../......../......../..a11a../......../......../66....55/22334.4."},
        Small{"piece_holds", "......../..a...../......../..1...../......[a1]./......2./66....55/2.334.4."},
        // Colour 1 in a corridor, held by the walls and an obstacle.
        Small{"corridor", "......../......../......../......../####..../1.a.1#a./####66##/22334455"},
        // Each colour alone can reach its goals; together they cannot.
        Small{"shut_in", "......../......../......../......../####..../1a1a##../####66##/22334455"}),
    [](const testing::TestParamInfo<Small>& info) { return std::string(info.param.what); });

TEST(Solver, ProvesFromThePairTablesThatTwoColoursCannotPass) {
    // A corridor along the bottom row: colour 1 must get past colour 2 to its
    // goals and colour 2 past colour 1. Each colour alone clears its goals.
    const StageCodes codes = codesOf("33445566/......../......../......../......../......../########/[b1]1b..a2[a2]");
    solver::Options options;
    options.bound = solver::Bound::Colours;
    options.threads = 3;
    options.maxStates = 100'000;
    EXPECT_EQ(solver::solve(codes, options).outcome, solver::Outcome::GaveUp) << "the colour tables see no fault";
    options.bound = solver::Bound::Automatic;
    options.pairsAfter = 1000;
    const solver::Result r = solver::solve(codes, options);
    EXPECT_EQ(r.outcome, solver::Outcome::Unsolvable);
    EXPECT_TRUE(r.pairTables);
    EXPECT_EQ(r.reason, "colours 1 and 2 can never both stand on their goals");
}

TEST(Solver, GivesUpAtTheTimeLimit) {
    solver::Options options;
    options.secondsLimit = 0.05;
    options.bound = solver::Bound::Colours;
    options.threads = 3;
    // A random board that the pair tables do not decide in ten seconds.
    const solver::Result r =
        solver::solve(codesOf(".4ea#64./..b#..3b/...[d6].#[f1]./d....1.f/...2..c./255.a.../.e...#.3/c....#.#"), options);
    EXPECT_EQ(r.outcome, solver::Outcome::GaveUp);
    EXPECT_NE(r.reason.find("within"), std::string::npos) << r.reason;
    EXPECT_LT(r.seconds, 5.0) << "the limit was not kept";
}

struct Start {
    const char* what;
    std::string text;  // the --state file: a board and a selection
    int moves;
    const char* keys;
};

class FromAnyPiece : public testing::TestWithParam<Start> {};

// The hint's keys start from the selected piece.
TEST_P(FromAnyPiece, StartsWithTheSelectionKeys) {
    solver::Position position;
    std::string error;
    ASSERT_TRUE(solver::readPosition(GetParam().text, position, error)) << error;
    const solver::Result r = solver::solve(position.layout, position.selected);
    ASSERT_EQ(r.outcome, solver::Outcome::Solved) << r.reason;
    EXPECT_EQ(r.moves, GetParam().moves);
    EXPECT_EQ(r.keys, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Solver, FromAnyPiece,
    testing::Values(
        Start{"default", "......../......../......../[a1]...1a../......../......../66....55/22334.4.", 1, "\rM"},
        Start{"already_there", "......../......../......../[a1]...1a../......../......../66....55/22334.4. 1,2\n", 1, "M"},
        // From colour 6, piece 2: Space goes on to colour 1, piece 1.
        Start{"wrapping", "......../......../......../[a1]...1a../......../......../66....55/22334.4. 6,1", 1, " M"},
        // Four Spaces to piece 1,1 and its move beat Return, four Spaces to piece 1,2 and its move.
        Start{"other_colour", "......../......../......../..a11a../......../......../66....55/22334.4. 3,2", 1,
              "    K"}),
    [](const testing::TestParamInfo<Start>& info) { return std::string(info.param.what); });

struct BadState {
    const char* what;
    std::string text;
    const char* says;
};

class BadStates : public testing::TestWithParam<BadState> {};

TEST_P(BadStates, AreRefusedWithAMessage) {
    solver::Position position;
    std::string error;
    EXPECT_FALSE(solver::readPosition(GetParam().text, position, error));
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

// A dump of the mirror board, with one part changed by the case.
std::string dump(const std::string& board, const std::string& pieces, const std::string& colour = "1") {
    return "{\"goalTotal\": 2, \"controlledColour\": " + colour + ", \"controlledIndex\": 1, \"board\": " + board +
           ", \"goalGrid\": [" +
           "[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0],[0,0,0,1,0,0,0,0],[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0],"
           "[0,0,0,1,0,0,0,0],[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0]], \"piecePos\": " + pieces + "}";
}

const std::string MIRROR_BOARD =
    "[[9,9,9,9,9,9,9,9,9,9],[9,0,0,0,0,0,0,6,2,9],[9,0,0,0,0,0,0,6,2,9],[9,0,0,0,0,0,0,0,3,9],"
    "[9,0,0,0,1,0,0,0,3,9],[9,0,0,0,1,0,0,0,4,9],[9,0,0,0,0,0,0,0,0,9],[9,0,0,0,0,0,0,5,4,9],"
    "[9,0,0,0,0,0,0,5,0,9],[9,9,9,9,9,9,9,9,9,9]]";
const std::string MIRROR_PIECES = "[[[4,4],[5,4]],[[1,8],[2,8]],[[3,8],[4,8]],[[5,8],[7,8]],[[7,7],[8,7]],[[1,7],[2,7]]]";

INSTANTIATE_TEST_SUITE_P(
    Solver, BadStates,
    testing::Values(BadState{"empty", "  \n", "empty"},
                    BadState{"no_board", "{\"moveCount\": 3}", "no field \"board\""},
                    BadState{"cut_short", dump(MIRROR_BOARD.substr(0, 40), MIRROR_PIECES), "board"},
                    BadState{"piece_elsewhere",
                             dump(MIRROR_BOARD, "[[[4,5],[5,4]],[[1,8],[2,8]],[[3,8],[4,8]],[[5,8],[7,8]],[[7,7],[8,7]],[[1,7],[2,7]]]"),
                             "piece 1,1"},
                    // Both pieces of colour 1 said to stand on its first cell.
                    BadState{"pieces_share_a_cell",
                             dump(MIRROR_BOARD, "[[[4,4],[4,4]],[[1,8],[2,8]],[[3,8],[4,8]],[[5,8],[7,8]],[[7,7],[8,7]],[[1,7],[2,7]]]"),
                             "two pieces of the state stand on one cell"},
                    BadState{"controlled_colour", dump(MIRROR_BOARD, MIRROR_PIECES, "7"), "controlled piece"},
                    BadState{"bad_board_notation", "......../......", "the board"},
                    BadState{"bad_selection", "......../......../......../..a11a../......../......../66....55/22334.4. 7,1",
                             "COLOUR,INDEX"}),
    [](const testing::TestParamInfo<BadState>& info) { return std::string(info.param.what); });

TEST(Solver, ReadsTheStateDumpItWasMadeFor) {
    solver::Position position;
    std::string error;
    ASSERT_TRUE(solver::readPosition(dump(MIRROR_BOARD, MIRROR_PIECES), position, error)) << error;
    const solver::Result r = solver::solve(position.layout, position.selected);
    ASSERT_EQ(r.outcome, solver::Outcome::Solved) << r.reason;
    EXPECT_EQ(r.moves, 1);
    EXPECT_EQ(r.keys, "K");
}

struct Impossible {
    const char* what;
    StageCodes codes;
    bool needsSearch;
};

// The mirror board, with changes made straight in its codes.
StageCodes mirrorWith(int item, int code) {
    StageCodes codes = codesOf("......../......../......../..a11a../......../......../66....55/22334.4.");
    codes[item] = static_cast<std::int16_t>(code);
    return codes;
}

class ImpossibleBoards : public testing::TestWithParam<Impossible> {};

TEST_P(ImpossibleBoards, AreReportedUnsolvable) {
    const Impossible& k = GetParam();
    const solver::Result r = solver::solve(k.codes);
    EXPECT_EQ(r.outcome, solver::Outcome::Unsolvable);
    EXPECT_EQ(r.searched, k.needsSearch) << r.reason;
    EXPECT_FALSE(r.reason.empty());
    EXPECT_EQ(r.moves, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Solver, ImpossibleBoards,
    testing::Values(
        // Obstacle slot 1 on the goal at 3,4.
        Impossible{"goal_under_obstacle", mirrorWith(25, 34), false},
        // Colour 2's first goal on colour 1's goal cell: two goals, one cell.
        Impossible{"shared_goal_cell", mirrorWith(3, 64), false},
        // The goal at 1,1 is walled in by two obstacles.
        Impossible{"goal_walled_in", codesOf("a#....../#......./......../...11.a./......../......../66....55/22334.4."), false},
        // Colour 1 is shut in the corridor 1..4,6 by obstacles and the walls;
        // every other piece is packed in and cannot move. From {1,3} the pair
        // reaches only {1,4} (piece 2 right, piece 1 held by the wall) and {2,3};
        // every other move is refused. The goals {2,4} look near to the
        // distance tables, which allow a holder anywhere, so it takes a search.
        Impossible{"shut_in", codesOf("......../......../......../......../####..../1a1a##../####66##/22334455"), true}),
    [](const testing::TestParamInfo<Impossible>& info) { return std::string(info.param.what); });

TEST(Solver, GivesUpAtTheStateLimitInsteadOfRunningOn) {
    // The design aid's 60-move board needs far more than a hundred states.
    solver::Options options;
    options.maxStates = 100;
    const solver::Result r =
        solver::solve(codesOf("c..a.#../#.c..a../.525..1./2...#..4/...#.#.#/64#...#b/6....3../.....3b1"), options);
    EXPECT_EQ(r.outcome, solver::Outcome::GaveUp);
    EXPECT_EQ(r.statesStored, 100u);
    // Threads that share the table share the cap too.
    options.bound = solver::Bound::Colours;
    options.threads = 4;
    options.maxStates = 5000;
    const solver::Result shared =
        solver::solve(codesOf("c..a.#../#.c..a../.525..1./2...#..4/...#.#.#/64#...#b/6....3../.....3b1"), options);
    EXPECT_EQ(shared.outcome, solver::Outcome::GaveUp);
    EXPECT_LE(shared.statesStored, 5000u);
    EXPECT_GT(shared.statesStored, 4000u);
    EXPECT_NE(shared.reason.find("5000 states"), std::string::npos) << shared.reason;
    // The first table has 65536 slots. A cap that fits in it at 7/8 full fills
    // it past 4/5 without doubling it; a cap above its size needs it doubled.
    for (const std::uint64_t cap : {std::uint64_t{57'344}, std::uint64_t{70'000}}) {
        options.maxStates = cap;
        const solver::Result full =
            solver::solve(codesOf("c..a.#../#.c..a../.525..1./2...#..4/...#.#.#/64#...#b/6....3../.....3b1"), options);
        EXPECT_EQ(full.outcome, solver::Outcome::GaveUp) << cap;
        EXPECT_LE(full.statesStored, cap);
        EXPECT_GT(full.statesStored, cap - 1000);
        EXPECT_NE(full.reason.find(std::to_string(cap) + " states"), std::string::npos) << full.reason;
    }
}

struct Selection {
    int fromColour, fromIndex, toColour, toIndex;
    const char* keys;
};

class SelectionKeys : public testing::TestWithParam<Selection> {};

TEST_P(SelectionKeys, AreFewest) {
    const Selection& s = GetParam();
    EXPECT_EQ(solver::selectionKeys(s.fromColour, s.fromIndex, s.toColour, s.toIndex), s.keys);
}

INSTANTIATE_TEST_SUITE_P(Solver, SelectionKeys,
                         testing::Values(Selection{1, 1, 1, 1, ""}, Selection{1, 1, 1, 2, "\r"},
                                         Selection{1, 1, 2, 1, " "}, Selection{1, 1, 6, 1, "     "},
                                         Selection{1, 1, 6, 2, "\r     "}, Selection{6, 1, 1, 2, " "},
                                         Selection{6, 2, 1, 1, " "}, Selection{3, 2, 2, 1, "     "},
                                         Selection{2, 1, 1, 1, "\r     "}, Selection{4, 1, 3, 1, "\r     "},
                                         Selection{4, 1, 3, 2, "     "}, Selection{1, 1, 2, 2, "\r "}),
    [](const testing::TestParamInfo<Selection>& info) {
        const Selection& s = info.param;
        return "from_" + std::to_string(s.fromColour) + "_" + std::to_string(s.fromIndex) + "_to_" +
               std::to_string(s.toColour) + "_" + std::to_string(s.toIndex);
    });

struct Keys {
    const char* what;
    std::string board;
    std::string keys;
    int moves;
    int keysUntilClear;
};

class ReplayedKeys : public testing::TestWithParam<Keys> {};

TEST_P(ReplayedKeys, FollowTheGamesRules) {
    const Keys& k = GetParam();
    const solver::Replay r = solver::replayKeys(codesOf(k.board), k.keys);
    EXPECT_EQ(r.moves, k.moves);
    EXPECT_EQ(r.keysUntilClear, k.keysUntilClear);
}

const std::string MIRROR = "......../......../......../..a11a../......../......../66....55/22334.4.";

INSTANTIATE_TEST_SUITE_P(
    Solver, ReplayedKeys,
    testing::Values(
        Keys{"clear", MIRROR, "K", 1, 1},
        // The partner stands in front: no move, no count.
        Keys{"front_blocked", MIRROR, "MK", 1, 2},
        // Keys after the clear are not used.
        Keys{"after_clear", MIRROR, "KHH", 1, 1},
        // Piece (5,1) moves instead, twice; no clear.
        Keys{"other_colour", MIRROR, "    HH", 2, -1},
        // Both would enter 4,4: refused, not counted.
        Keys{"same_cell", "......../......../......../a.1.1.a./......../......../66....55/22334.4.", "MKK", 2, 3},
        // A stage already cleared is cleared by the first key, a selection key too.
        Keys{"cleared_at_once", "[a1]......./......../......../.......[a1]/......../......../66....55/22334.4.", " ", 0,
             1},
        Keys{"no_keys", MIRROR, "", 0, -1}),
    [](const testing::TestParamInfo<Keys>& info) { return std::string(info.param.what); });

struct Holds {
    const char* what;
    std::string board;
    std::string keys;
    int wall, obstacle, piece;
};

class HeldPartners : public testing::TestWithParam<Holds> {};

TEST_P(HeldPartners, AreCountedByWhatHeldThem) {
    const Holds& h = GetParam();
    const solver::Replay r = solver::replayKeys(codesOf(h.board), h.keys);
    EXPECT_EQ(r.heldByWall, h.wall);
    EXPECT_EQ(r.heldByObstacle, h.obstacle);
    EXPECT_EQ(r.heldByPiece, h.piece);
}

INSTANTIATE_TEST_SUITE_P(
    Solver, HeldPartners,
    testing::Values(Holds{"none", MIRROR, "K", 0, 0, 0},
                    Holds{"wall", "......../......../......../[a1]...1a../......../......../66....55/22334.4.", "\rM", 1, 0, 0},
                    Holds{"obstacle", "......../......../.#[b2]..2b./......../......../......../11....55/66334.4.", "\r M", 0, 1, 0},
                    Holds{"one_of_each", "......../......../......../......../.......a/......../66.a#11./22334455", "HK\rH\rKP",
                          1, 1, 1}),
    [](const testing::TestParamInfo<Holds>& info) { return std::string(info.param.what); });

struct Lock {
    const char* what;
    std::string board;
    std::vector<int> locked;
};

class Interlocks : public testing::TestWithParam<Lock> {};

TEST_P(Interlocks, NameTheColoursThatMustWait) {
    EXPECT_EQ(solver::interlockedColours(codesOf(GetParam().board)), GetParam().locked);
}

INSTANTIATE_TEST_SUITE_P(
    Solver, Interlocks,
    testing::Values(
        Lock{"free", MIRROR, {}},
        // A piece of colour 2 stands on colour 1's goal and may not move.
        Lock{"goal_taken", "......../......../......../..[a2]1a1../......../......../66....55/2334.4..", {1}},
        // And the other way round, with colour 3 free to go.
        Lock{"other_colour", "......../..[c3][c3]..../......../..[b1]2b2../......../......../66....55/.1.4.4..", {2}},
        // Colour 1 needs its partner held from below, and the piece that does it stands ready.
        Lock{"holder_in_place", "......../..a...../......../..1...../......[a1]./......2./66....55/2.334.4.", {}}),
    [](const testing::TestParamInfo<Lock>& info) { return std::string(info.param.what); });

}  // namespace

// The hint of the solver library: its keys clear the position by the game's
// own rules, its kind never claims more than is true, it stops when told, and
// a continuation the player follows is answered from the cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "files/formats/stage_format.h"
#include "rules/puzzle.h"
#include "tests/stages/read_file.h"
#include "solver/hint.h"
#include "solver/random_boards.h"
#include "solver/solver.h"
#include "solver/position.h"

namespace {

using solver::Hint;
using solver::HintKind;
using solver::Position;

const StageTable& shipped(const char* file = "ZUBA.STG") {
    static std::map<std::string, StageTable> read;
    auto [at, added] = read.try_emplace(file);
    if (added) at->second = readStageFile(readFile(std::string(NEMOTAS_DATA_DIR "/") + file)).table;
    return at->second;
}


Position positionOf(const Puzzle& puzzle) { return {layoutOf(puzzle), selectionOf(puzzle)}; }

// The position after the keys, up to the key that makes move `moves`.
Position after(const Position& start, const std::string& keys, int moves) {
    Puzzle puzzle = puzzleOf(start.layout, start.selected);
    for (std::size_t k = 0; k < keys.size() && puzzle.moveCount < moves; ++k) applyKey(puzzle, keys.substr(k, 1));
    return positionOf(puzzle);
}

// Empty when the keys, pressed one by one in the game's puzzle model, clear
// the position on their last key in exactly `moves` moves; else what went wrong.
std::string clearFault(const Position& start, const std::string& keys, int moves) {
    Puzzle puzzle = puzzleOf(start.layout, start.selected);
    if (isCleared(puzzle)) return moves == 0 ? "" : "cleared already, yet " + std::to_string(moves) + " moves";
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (!applyKey(puzzle, keys.substr(k, 1)).cleared) continue;
        if (k + 1 != keys.size()) return "cleared at key " + std::to_string(k + 1) + " of " + std::to_string(keys.size());
        if (puzzle.moveCount != moves) return "cleared in " + std::to_string(puzzle.moveCount) + " moves";
        return "";
    }
    return "not cleared after " + std::to_string(puzzle.moveCount) + " moves";
}

Position board(const std::string& notation, const std::string& selected = "") {
    Position p;
    std::string error;
    EXPECT_TRUE(solver::positionOfBoard(notation, selected, p, error)) << error;
    return p;
}

solver::HintBudget budgetOf(int milliseconds, int threads = 1) {
    solver::HintBudget b;
    b.milliseconds = milliseconds;
    b.threads = threads;
    return b;
}

// --- the keys clear -------------------------------------------------------------

struct Asked {
    const char* what;
    Position (*position)();
    int fewest;  // -1: not known; the kind may then be found
};

Position stageAfter(int stage, int moves, Selection selected = {}, const char* file = "ZUBA.STG") {
    const Position start{layoutStage(shipped(file).codes[stage]), Selection{}};
    const solver::Result r = solver::solve(start.layout, start.selected);
    Position p = after(start, r.keys, moves);
    if (selected.colour != 0) p.selected = selected;
    return p;
}

void PrintTo(const Asked& a, std::ostream* os) { *os << a.what; }

class HintKeys : public testing::TestWithParam<Asked> {};

TEST_P(HintKeys, ClearThePositionInTheGamesRules) {
    const Position p = GetParam().position();
    std::vector<Hint> answers;
    // Far more time than any of these needs: the hint returns at its proof.
    const Hint h = solver::hint(p, budgetOf(GetParam().fewest >= 0 ? 60'000 : 2'000), nullptr,
                                [&](const Hint& better) { answers.push_back(better); });
    ASSERT_TRUE(h.kind == HintKind::Fewest || h.kind == HintKind::Found) << solver::hintKindText(h.kind);
    EXPECT_EQ(clearFault(p, h.keys, h.moves), "");
    EXPECT_LE(h.lowerBound, h.moves);
    if (GetParam().fewest >= 0) {
        EXPECT_EQ(h.kind, HintKind::Fewest);
        EXPECT_EQ(h.moves, GetParam().fewest);
    }
    // Every answer on the way says more than the one before, and the last is the one returned.
    ASSERT_FALSE(answers.empty());
    for (std::size_t i = 1; i < answers.size(); ++i) {
        const Hint& a = answers[i - 1];
        const Hint& b = answers[i];
        EXPECT_TRUE(b.kind == HintKind::Fewest || b.moves < a.moves || (b.moves == a.moves && b.lowerBound > a.lowerBound))
            << i;
        EXPECT_GE(b.lowerBound, a.lowerBound) << i;
        EXPECT_EQ(clearFault(p, b.keys, b.moves), "") << i;
    }
    EXPECT_EQ(answers.back().keys, h.keys);
    EXPECT_EQ(answers.back().kind, h.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Hint, HintKeys,
    testing::Values(
        Asked{"stage_3_start", [] { return stageAfter(3, 0); }, 12},
        Asked{"stage_10_start", [] { return stageAfter(10, 0); }, 55},
        Asked{"stage_7_mid_clear", [] { return stageAfter(7, 15); }, 33 - 15},
        Asked{"stage_10_mid_clear", [] { return stageAfter(10, 30); }, 55 - 30},
        // Mid-clear with the character moved on to another piece: the keys
        // start with the Spaces and Return that select the next piece.
        Asked{"stage_9_other_piece", [] { return stageAfter(9, 20, {4, 2}); }, 46 - 20},
        Asked{"stage_2_other_piece", [] { return stageAfter(2, 0, {6, 2}); }, 8},
        // The first random board of seed 1: the fewest is not proved in seconds.
        Asked{"random_board", [] { return Position{solver::RandomBoards(1).next(), Selection{}}; }, -1},
        Asked{"random_board_other_piece", [] { return Position{solver::RandomBoards(1).next(), Selection{3, 2}}; }, -1}),
    [](const testing::TestParamInfo<Asked>& info) { return std::string(info.param.what); });

// --- proofs that there is no clear ----------------------------------------------

struct NoClear {
    const char* what;
    const char* board;
    int milliseconds;
    const char* reason;  // a part of it
};

void PrintTo(const NoClear& a, std::ostream* os) { *os << a.what; }

class NoClearHint : public testing::TestWithParam<NoClear> {};

TEST_P(NoClearHint, SaysUnsolvable) {
    const Hint h = solver::hint(board(GetParam().board), budgetOf(GetParam().milliseconds));
    EXPECT_EQ(h.kind, HintKind::Unsolvable);
    EXPECT_NE(h.reason.find(GetParam().reason), std::string::npos) << h.reason;
    EXPECT_EQ(h.moves, -1);
    EXPECT_EQ(h.keys, "");
}

INSTANTIATE_TEST_SUITE_P(
    Hint, NoClearHint,
    testing::Values(
        // The tables prove it, without a search and so within any budget.
        NoClear{"goal_walled_in", "a#....../#......./......../...11.a./......../......../66....55/22334.4.", 0,
                "colour 1"},
        // Colour 1 is shut in; only a search over whole positions sees it.
        NoClear{"shut_in", "......../......../......../......../####..../1a1a##../####66##/22334455", 60'000,
                "no state within reach"},
        // Colours 1 and 2 must pass each other in a corridor: the pair tables
        // prove it, which a budget of seconds leaves room for.
        NoClear{"corridor_pair", "33445566/......../......../......../......../......../########/[b1]1b..a2[a2]", 60'000,
                "colours 1 and 2"}),
    [](const testing::TestParamInfo<NoClear>& info) { return std::string(info.param.what); });

// --- budgets that leave no room -----------------------------------------------

struct Tiny {
    const char* what;
    const char* board;
    int milliseconds;
};

void PrintTo(const Tiny& a, std::ostream* os) { *os << a.what; }

class TinyBudget : public testing::TestWithParam<Tiny> {};

// Whatever is cut short, the kind said is true: none, or a clear whose keys
// clear the board, fewest only when it is the fewest.
TEST_P(TinyBudget, GivesNoneOrWhatIsTrue) {
    const Position p = board(GetParam().board);
    const solver::Result fewest = solver::solve(p.layout, p.selected);
    ASSERT_EQ(fewest.outcome, solver::Outcome::Solved) << fewest.reason;
    const Hint h = solver::hint(p, budgetOf(GetParam().milliseconds));
    if (GetParam().milliseconds == 0) {
        EXPECT_EQ(h.kind, HintKind::None);
    }
    ASSERT_NE(h.kind, HintKind::Unsolvable);
    if (h.kind == HintKind::None) {
        EXPECT_EQ(h.keys, "");
        return;
    }
    EXPECT_EQ(clearFault(p, h.keys, h.moves), "");
    EXPECT_GE(h.moves, fewest.moves);
    EXPECT_LE(h.lowerBound, fewest.moves);
    if (h.kind == HintKind::Fewest) {
        EXPECT_EQ(h.moves, fewest.moves);
    }
}

const char* const DESIGN_60 = "c..a.#../#.c..a../.525..1./2...#..4/...#.#.#/64#...#b/6....3../.....3b1";

INSTANTIATE_TEST_SUITE_P(Hint, TinyBudget,
                         testing::Values(Tiny{"none_at_0", DESIGN_60, 0}, Tiny{"one_millisecond", DESIGN_60, 1},
                                         Tiny{"five_milliseconds", DESIGN_60, 5},
                                         Tiny{"forty_milliseconds", DESIGN_60, 40},
                                         Tiny{"small_board_at_1", "......../......../a1..1.a./......../......../...#..../66....55/22334.4.", 1}),
                         [](const testing::TestParamInfo<Tiny>& info) { return std::string(info.param.what); });

TEST(Hint, ClearedBoardNeedsNoMovesWithinAnyBudget) {
    const Hint h = solver::hint(board("[a1]......./......../......../.......[a1]/......../......../66....55/22334.4."),
                                budgetOf(0));
    EXPECT_EQ(h.kind, HintKind::Fewest);
    EXPECT_EQ(h.moves, 0);
    EXPECT_EQ(h.keys, "");
}

TEST(Hint, TooLittleMemoryForASearchIsNoneNotAWrongKind) {
    solver::HintBudget budget = budgetOf(2'000);
    budget.megabytes = 1;
    const Hint h = solver::hint(board(DESIGN_60), budget);
    EXPECT_EQ(h.kind, HintKind::None);
}

// --- the dead-end watch ----------------------------------------------------------------

// Colour 1 with the rest packed in the top left corner: from the start it
// clears in 7 moves; its piece at (1, 4) moved down, the partner held by the
// wall, leaves none.
const char* const BEFORE_THE_DEAD_END = "22334#1a/45566#../#####.../1....a../......../......../....##../...#....";
const char* const DEAD_END = "22334#1a/45566#../#####.../.....a../1......./......../....##../...#....";

struct Watched {
    const char* what;
    const char* board;
    int milliseconds;
    HintKind kind;  // Found also stands for Fewest: a clear is known
};

void PrintTo(const Watched& w, std::ostream* os) { *os << w.what; }

class Watch : public testing::TestWithParam<Watched> {};

// A proof, or a clear whose keys clear the board, or, out of time, none: it
// never says more than it knows.
TEST_P(Watch, ProvesADeadEndOrFindsAClearOrSaysNothing) {
    const Position p = board(GetParam().board);
    const Hint w = solver::watch(p, budgetOf(GetParam().milliseconds));
    const HintKind kind = w.kind == HintKind::Fewest ? HintKind::Found : w.kind;
    EXPECT_EQ(kind, GetParam().kind) << solver::hintKindText(w.kind);
    if (kind == HintKind::Found) {
        EXPECT_EQ(clearFault(p, w.keys, w.moves), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hint, Watch,
    testing::Values(Watched{"one_move_into_a_dead_end", DEAD_END, 60'000, HintKind::Unsolvable},
                    Watched{"the_move_before", BEFORE_THE_DEAD_END, 60'000, HintKind::Found},
                    Watched{"shut_in", "......../......../......../......../####..../1a1a##../####66##/22334455", 60'000,
                            HintKind::Unsolvable},
                    // No time for a search: a dead end that needs one is left undecided.
                    Watched{"dead_end_without_time", DEAD_END, 0, HintKind::None},
                    Watched{"open_board_without_time", DESIGN_60, 0, HintKind::None}),
    [](const testing::TestParamInfo<Watched>& info) { return std::string(info.param.what); });

// The watch looks only for a proof: the first clear ends it, where the hint
// would go on to improve its bound for the whole budget.
TEST(Watch, EndsAtTheFirstClear) {
    const Position p{solver::RandomBoards(1).next(), Selection{}};
    const Hint w = solver::watch(p, budgetOf(300'000, 2));
    ASSERT_EQ(w.kind, HintKind::Found);
    EXPECT_EQ(clearFault(p, w.keys, w.moves), "");
    EXPECT_EQ(w.lowerBound, solver::Prepared(p.layout, p.selected).startBound());
    // What it found answers the next hint at once, from the cache.
    solver::HintCache cache;
    solver::watch(p, budgetOf(300'000, 2), nullptr, &cache);
    const Hint next = solver::hint(p, budgetOf(0), nullptr, {}, &cache);
    EXPECT_TRUE(next.fromCache);
    EXPECT_EQ(next.kind, HintKind::Found);
}

// --- cancelling -------------------------------------------------------------------

TEST(Hint, CancelStopsItSoonWithWhatItHas) {
    // A board whose fewest the hint does not prove in minutes, with a
    // budget it would use to the end, pair tables and all.
    const Position p{solver::RandomBoards(1).next(), Selection{}};
    std::atomic<bool> cancel{false};
    std::atomic<bool> found{false};
    std::thread canceller([&] {
        while (!found) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel = true;
    });
    const auto started = std::chrono::steady_clock::now();
    const Hint h = solver::hint(p, budgetOf(300'000, 2), &cancel, [&](const Hint& better) {
        if (better.kind == HintKind::Found) found = true;
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    canceller.join();
    EXPECT_LT(seconds, 60.0) << "the cancel was not heeded";
    ASSERT_EQ(h.kind, HintKind::Found);
    EXPECT_EQ(clearFault(p, h.keys, h.moves), "");
}

TEST(Hint, CancelledBeforeItStartsAnswersOnlyWhatNeedsNoSearch) {
    std::atomic<bool> cancel{true};
    EXPECT_EQ(solver::hint(board(DESIGN_60), budgetOf(60'000), &cancel).kind, HintKind::None);
    EXPECT_EQ(solver::hint(board("a#....../#......./......../...11.a./......../......../66....55/22334.4."),
                           budgetOf(60'000), &cancel)
                  .kind,
              HintKind::Unsolvable);
}

// --- the cache ----------------------------------------------------------------------

TEST(Hint, FollowedContinuationIsAnsweredFromTheCache) {
    solver::HintCache cache;
    const Position start = stageAfter(8, 0);
    const Hint first = solver::hint(start, budgetOf(60'000), nullptr, {}, &cache);
    ASSERT_EQ(first.kind, HintKind::Fewest);
    EXPECT_FALSE(first.fromCache);
    for (const int moves : {0, 1, 17, first.moves - 1}) {
        SCOPED_TRACE(moves);
        const Position p = after(start, first.keys, moves);
        // No time at all: only the cache can answer.
        const Hint next = solver::hint(p, budgetOf(0), nullptr, {}, &cache);
        EXPECT_TRUE(next.fromCache);
        EXPECT_EQ(next.kind, HintKind::Fewest);
        EXPECT_EQ(next.moves, first.moves - moves);
        EXPECT_EQ(next.lowerBound, next.moves);
        EXPECT_EQ(clearFault(p, next.keys, next.moves), "");
        // The same pieces with another one selected: new selection keys, the same moves.
        Position elsewhere = p;
        elsewhere.selected = {p.selected.colour % 6 + 1, 3 - p.selected.index};
        const Hint moved = solver::hint(elsewhere, budgetOf(0), nullptr, {}, &cache);
        EXPECT_TRUE(moved.fromCache);
        EXPECT_EQ(moved.moves, next.moves);
        EXPECT_EQ(clearFault(elsewhere, moved.keys, moved.moves), "");
    }
    // A position off the clear is not in the cache: piece 1,1 moved
    // another way than the clear's first move.
    const char firstMove = first.keys[first.keys.find_first_not_of(" \r")];
    Puzzle puzzle = puzzleOf(start.layout, start.selected);
    for (const char* key : {"H", "P", "M", "K"}) {
        if (puzzle.moveCount == 0 && *key != firstMove) applyKey(puzzle, key);
    }
    ASSERT_GT(puzzle.moveCount, 0);
    Hint off;
    EXPECT_FALSE(cache.find(positionOf(puzzle), off));
    EXPECT_EQ(solver::hint(positionOf(puzzle), budgetOf(0), nullptr, {}, &cache).kind, HintKind::None);
}

// Followed on the longer sets too: the next hint with all its budget is the
// rest of the cached clear, not another one as long.
struct Followed {
    const char* what;
    const char* file;
    int stage;
};

void PrintTo(const Followed& f, std::ostream* os) { *os << f.what; }

class FollowedHint : public testing::TestWithParam<Followed> {};

TEST_P(FollowedHint, IsAnsweredFromTheCache) {
    solver::HintCache cache;
    const Position start = stageAfter(GetParam().stage, 0, {}, GetParam().file);
    const Hint first = solver::hint(start, budgetOf(60'000), nullptr, {}, &cache);
    ASSERT_EQ(first.kind, HintKind::Fewest);
    for (const int moves : {1, first.moves / 2}) {
        SCOPED_TRACE(moves);
        const Position p = after(start, first.keys, moves);
        const Hint next = solver::hint(p, budgetOf(60'000), nullptr, {}, &cache);
        EXPECT_TRUE(next.fromCache);
        EXPECT_EQ(next.kind, HintKind::Fewest);
        EXPECT_EQ(next.moves, first.moves - moves);
        EXPECT_EQ(clearFault(p, next.keys, next.moves), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Hint, FollowedHint,
                         testing::Values(Followed{"set_b_stage_8", "ZUBA_B.STG", 8},
                                         Followed{"set_c_stage_7", "ZUBA_C.STG", 7}),
                         [](const testing::TestParamInfo<Followed>& info) { return std::string(info.param.what); });

// Past its capacity the cache lets its oldest clear go and keeps the newest.
TEST(Hint, CacheKeepsTheNewestClears) {
    solver::HintCache cache(2);
    std::vector<Position> asked;
    for (const int stage : {1, 2, 3}) {
        asked.push_back(stageAfter(stage, 0));
        ASSERT_EQ(solver::hint(asked.back(), budgetOf(60'000), nullptr, {}, &cache).kind, HintKind::Fewest);
    }
    Hint h;
    EXPECT_FALSE(cache.find(asked[0], h)) << "the oldest is kept";
    EXPECT_TRUE(cache.find(asked[1], h));
    EXPECT_TRUE(cache.find(asked[2], h)) << "the newest is gone";
    // Asked again, a kept clear is the newest: the next one drops the other.
    ASSERT_TRUE(solver::hint(asked[1], budgetOf(60'000), nullptr, {}, &cache).fromCache);
    ASSERT_EQ(solver::hint(asked[0], budgetOf(60'000), nullptr, {}, &cache).kind, HintKind::Fewest);
    EXPECT_TRUE(cache.find(asked[0], h));
    EXPECT_EQ(cache.find(asked[1], h) + cache.find(asked[2], h), 1);
}

TEST(Hint, CachedClearNotProvedFewestKeepsItsKindAndItsBound) {
    solver::HintCache cache;
    const Position start{solver::RandomBoards(1).next(), Selection{}};
    const Hint first = solver::hint(start, budgetOf(2'000), nullptr, {}, &cache);
    ASSERT_EQ(first.kind, HintKind::Found);
    const int moves = 10;
    const Position p = after(start, first.keys, moves);
    const Hint next = solver::hint(p, budgetOf(0), nullptr, {}, &cache);
    EXPECT_TRUE(next.fromCache);
    EXPECT_EQ(next.kind, HintKind::Found);
    EXPECT_EQ(next.moves, first.moves - moves);
    EXPECT_EQ(next.lowerBound, first.lowerBound - moves);
    EXPECT_EQ(clearFault(p, next.keys, next.moves), "");
    // Given time, it goes on from the cached clear, and says no less.
    const Hint improved = solver::hint(p, budgetOf(1'000), nullptr, {}, &cache);
    EXPECT_LE(improved.moves, next.moves);
    EXPECT_GE(improved.lowerBound, next.lowerBound);
    EXPECT_EQ(clearFault(p, improved.keys, improved.moves), "");
}

TEST(Hint, UnsolvableIsCachedToo) {
    solver::HintCache cache;
    const Position p = board("......../......../......../......../####..../1a1a##../####66##/22334455");
    ASSERT_EQ(solver::hint(p, budgetOf(60'000), nullptr, {}, &cache).kind, HintKind::Unsolvable);
    const Hint again = solver::hint(p, budgetOf(0), nullptr, {}, &cache);
    EXPECT_TRUE(again.fromCache);
    EXPECT_EQ(again.kind, HintKind::Unsolvable);
}

// --- threads ------------------------------------------------------------------------

// The game asks on a worker thread while the rest goes on: two hints at
// once, one on several threads of its own, give what each gives alone.
TEST(Hint, TwoAtOnceOnThreadsOfTheirOwn) {
    const Position a = stageAfter(7, 0);
    const Position b = stageAfter(6, 10, {2, 1});
    Hint fromA, fromB;
    std::thread one([&] { fromA = solver::hint(a, budgetOf(60'000, 2)); });
    std::thread two([&] { fromB = solver::hint(b, budgetOf(60'000)); });
    one.join();
    two.join();
    EXPECT_EQ(fromA.kind, HintKind::Fewest);
    EXPECT_EQ(fromA.moves, 33);
    EXPECT_EQ(clearFault(a, fromA.keys, fromA.moves), "");
    EXPECT_EQ(fromB.kind, HintKind::Fewest);
    EXPECT_EQ(fromB.moves, 17);
    EXPECT_EQ(clearFault(b, fromB.keys, fromB.moves), "");
}

// --- what the answers say, one after another ------------------------------------------

// Every answer the hint passes on, and the last.
struct Answers {
    std::vector<Hint> passed;
    Hint last;
};

Answers answersOf(const Position& p, const solver::HintBudget& budget, solver::HintCache* cache = nullptr) {
    Answers a;
    a.last = solver::hint(p, budget, nullptr, [&](const Hint& h) { a.passed.push_back(h); }, cache);
    return a;
}

struct Budgeted {
    const char* what;
    Position (*position)();
    int milliseconds;
};

void PrintTo(const Budgeted& b, std::ostream* os) { *os << b.what; }

class HintAnswers : public testing::TestWithParam<Budgeted> {};

// A clear whose moves the lower bound reaches is the fewest, wherever that
// comes about: at the first clear, or when a bound rises to it.
TEST_P(HintAnswers, SayFewestOnceTheBoundReachesTheMoves) {
    const Answers a = answersOf(GetParam().position(), budgetOf(GetParam().milliseconds));
    ASSERT_FALSE(a.passed.empty());
    for (std::size_t i = 0; i < a.passed.size(); ++i) {
        const Hint& h = a.passed[i];
        if (h.kind == HintKind::Found) {
            EXPECT_LT(h.lowerBound, h.moves) << "answer " << i << " of " << h.moves << " moves";
        }
    }
}

// The moves of the answers never grow, and only a shorter clear changes the
// keys shown: a proof for a clear as long keeps them.
TEST_P(HintAnswers, NeverGrowAndKeepTheirKeysUntilAShorterClear) {
    const Answers a = answersOf(GetParam().position(), budgetOf(GetParam().milliseconds));
    ASSERT_FALSE(a.passed.empty());
    for (std::size_t i = 1; i < a.passed.size(); ++i) {
        const Hint& before = a.passed[i - 1];
        const Hint& h = a.passed[i];
        EXPECT_LE(h.moves, before.moves) << "answer " << i;
        if (h.moves == before.moves) {
            EXPECT_EQ(h.keys, before.keys) << "answer " << i;
        }
        EXPECT_GE(h.lowerBound, before.lowerBound) << "answer " << i;
    }
    EXPECT_EQ(a.passed.back().keys, a.last.keys);
}

INSTANTIATE_TEST_SUITE_P(
    Hint, HintAnswers,
    testing::Values(
        // The first clear has the moves of the start's lower bound.
        Budgeted{"stage_1", [] { return stageAfter(1, 0); }, 1'000},
        // The first clears are longer than the fewest; on set B's stage 6 the
        // bound rises to meet one.
        Budgeted{"stage_8", [] { return stageAfter(8, 0); }, 60'000},
        Budgeted{"set_b_stage_6", [] { return stageAfter(6, 0, {}, "ZUBA_B.STG"); }, 60'000},
        Budgeted{"random_board", [] { return Position{solver::RandomBoards(4242).next(), Selection{}}; }, 1'000}),
    [](const testing::TestParamInfo<Budgeted>& info) { return std::string(info.param.what); });

// A clear from the cache, not proved, that is the fewest: the beam's first
// clear is longer and is not taken, and the proof keeps the cached keys.
TEST(Hint, ProofOfTheClearShownKeepsItsKeys) {
    const Position p = stageAfter(5, 0);
    const solver::Result fewest = solver::solve(p.layout, p.selected);
    ASSERT_EQ(fewest.outcome, solver::Outcome::Solved);
    ASSERT_GT(solver::Prepared(p.layout, p.selected).beam(100).moves, fewest.moves) << "the beam finds no longer clear";
    const std::string keys = fewest.keys;
    Hint shown;
    shown.kind = HintKind::Found;
    shown.moves = fewest.moves;
    shown.lowerBound = 1;
    shown.keys = keys;
    solver::HintCache cache;
    cache.remember(p, shown);
    const Answers a = answersOf(p, budgetOf(60'000), &cache);
    ASSERT_FALSE(a.passed.empty());
    EXPECT_TRUE(a.passed.front().fromCache);
    for (const Hint& h : a.passed) EXPECT_EQ(h.moves, fewest.moves) << solver::hintKindText(h.kind);
    EXPECT_EQ(a.last.kind, HintKind::Fewest);
    EXPECT_EQ(a.last.keys, keys);
    EXPECT_TRUE(a.last.fromCache);
}

// The same position and budget give the same answer, run after run, on one
// thread or on several: where the budget suffices for a proof.
struct Repeated {
    const char* what;
    Position (*position)();
};

void PrintTo(const Repeated& r, std::ostream* os) { *os << r.what; }

class HintAgain : public testing::TestWithParam<Repeated> {};

TEST_P(HintAgain, GivesTheSameAnswerOnAnyThreads) {
    const Position p = GetParam().position();
    const Hint first = solver::hint(p, budgetOf(60'000));
    ASSERT_EQ(first.kind, HintKind::Fewest);
    for (const int threads : {1, 1, 3, 3}) {
        SCOPED_TRACE(threads);
        const Hint again = solver::hint(p, budgetOf(60'000, threads));
        EXPECT_EQ(again.kind, first.kind);
        EXPECT_EQ(again.moves, first.moves);
        EXPECT_EQ(again.keys, first.keys);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hint, HintAgain,
    testing::Values(
        // Its clear comes from the search under the colour tables.
        Repeated{"stage_8", [] { return stageAfter(8, 0); }},
        // From the search under the pair tables, built on the threads.
        Repeated{"set_b_stage_6", [] { return stageAfter(6, 0, {}, "ZUBA_B.STG"); }},
        Repeated{"set_c_stage_2_after_10", [] { return stageAfter(2, 10, {}, "ZUBA_C.STG"); }}),
    [](const testing::TestParamInfo<Repeated>& info) { return std::string(info.param.what); });

// --- the searches under the hint ------------------------------------------------------

TEST(HintSearch, OptimalSearchLooksOnlyBelowAKnownClear) {
    const Position p = stageAfter(6, 0);  // 27 moves
    solver::Prepared prepared(p.layout, p.selected);
    std::vector<int> bounds;
    solver::Options options;
    options.threads = 1;
    options.bound = solver::Bound::Colours;
    options.onBound = [&](int b) { bounds.push_back(b); };
    options.shorterThan = 27;
    const solver::Result none = prepared.solve(options);
    EXPECT_EQ(none.outcome, solver::Outcome::Unsolvable);
    EXPECT_EQ(none.reason, "no clear of fewer than 27 moves");
    EXPECT_EQ(none.lowerBound, 27);
    ASSERT_FALSE(bounds.empty());
    EXPECT_EQ(bounds.front(), prepared.startBound());
    EXPECT_TRUE(std::is_sorted(bounds.begin(), bounds.end()));
    EXPECT_LT(bounds.back(), 27);
    options.shorterThan = 28;
    const solver::Result found = prepared.solve(options);
    ASSERT_EQ(found.outcome, solver::Outcome::Solved);
    EXPECT_EQ(found.moves, 27);
    EXPECT_EQ(found.lowerBound, 27);
}

TEST(HintSearch, StoppedSearchTellsTheBoundItReached) {
    const Position p{solver::RandomBoards(1).next(), Selection{}};
    solver::Prepared prepared(p.layout, p.selected);
    solver::Options options;
    options.threads = 2;
    options.bound = solver::Bound::Colours;
    options.maxStates = 200'000;
    int last = -1;
    options.onBound = [&](int b) { last = b; };
    const solver::Result r = prepared.solve(options);
    ASSERT_EQ(r.outcome, solver::Outcome::GaveUp);
    EXPECT_EQ(r.lowerBound, last);
    EXPECT_GE(r.lowerBound, prepared.startBound());
    std::atomic<bool> cancel{true};
    options.cancel = &cancel;
    options.maxStates = 58'000'000;
    const solver::Result cancelled = prepared.solve(options);
    EXPECT_EQ(cancelled.outcome, solver::Outcome::GaveUp);
    EXPECT_EQ(cancelled.reason, "cancelled");
}

// The pair tables heed the time as the searches do: past it, none are kept.
TEST(HintSearch, PairTablesStopAtTheirTime) {
    const Position p = stageAfter(10, 0);
    solver::Prepared late(p.layout, p.selected);
    EXPECT_FALSE(late.addPairTables(1, nullptr, 1e-9));
    EXPECT_FALSE(late.hasPairTables());
    solver::Prepared inTime(p.layout, p.selected);
    EXPECT_TRUE(inTime.addPairTables(1, nullptr, 600));
    EXPECT_TRUE(inTime.hasPairTables());
}

TEST(HintSearch, BeamClearsOrSaysNothing) {
    for (const int width : {1, 10, 1000}) {
        SCOPED_TRACE(width);
        const Position p = stageAfter(10, 0);
        const solver::Prepared prepared(p.layout, p.selected);
        const solver::Prepared::Beam b = prepared.beam(width);
        if (b.moves < 0 && width < 1000) continue;  // a narrow beam may lose its way
        ASSERT_GE(b.moves, 55);
        EXPECT_EQ(clearFault(p, b.keys, b.moves), "");
    }
    const Position shutIn = board("......../......../......../......../####..../1a1a##../####66##/22334455");
    EXPECT_EQ(solver::Prepared(shutIn.layout, shutIn.selected).beam(1000).moves, -1);
}

}  // namespace

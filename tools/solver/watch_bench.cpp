// nemotas-watch-bench: the dead-end watch's figures. Random boards of the
// hint bench's seeds, each played with random moves; after every move the
// watch looks at the position within the hint's budget, as the game's watch
// does. Prints how many dead ends it proves and how soon after the move
// (median and worst), how soon it knows a position is no dead end, and how
// many positions it leaves undecided. A random board may have no clear from
// its start: a dead end proved on such a board is told apart from one that a
// move made. A longer search checks every proof (one it contradicts is
// counted as wrong) and says what the undecided positions were.
//
//   nemotas-watch-bench [--seeds 1,4242] [--boards 100] [--moves 40] [--budget 1000] [--threads 1]
//                       [--stages ZUBA.STG]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "rules/puzzle.h"
#include "solver/hint.h"
#include "solver/position.h"
#include "solver/random_boards.h"
#include "solver/solver.h"
#include "tools/solver/bench_support.h"

namespace {

const char* const HELP = R"(usage: nemotas-watch-bench [options]

Prints the dead-end watch's figures: random boards played with random moves,
the watch after every move.

Options:
  --seeds S,S,...     the seeds of the random boards (default 1,4242)
  --boards N          random boards of each seed (default 100)
  --moves N           random moves on each board at most (default 40); a
                      board's walk ends early at the first dead end proved
  --budget MS         the watch's time for each position (default 1000)
  --memory MB         its memory (default 100)
  --threads N         its threads (default 1, as the page's worker)
  --check-seconds S   a longer search for each proof, to confirm it, and for
                      each undecided position (default 10; 0: none)
  --stages FILE       also walk each stage of this stage file from its start
  --walks N           walks of each stage (default 10)
  --lines             a line for every dead end proved
)";

// The moves' own random numbers, apart from the boards'.
class Walk {
public:
    explicit Walk(std::uint64_t seed) : state_(seed * 0x2545F4914F6CDD1DULL + 1) {}
    int below(int n) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<int>(state_ % static_cast<std::uint64_t>(n));
    }

private:
    std::uint64_t state_;
};

// One random move of the game: a piece chosen at random, then a cursor key
// at random, tried until one moves (a board where none moves ends the walk).
bool randomMove(Puzzle& puzzle, Walk& walk) {
    static const char* const CURSOR[] = {"H", "M", "P", "K"};
    for (int tries = 0; tries < 200; ++tries) {
        const int colour = 1 + walk.below(COLOURS), index = 1 + walk.below(2);
        if (puzzle.piecePos[colour][index].x == 0) continue;
        puzzle.controlledColour = colour;
        puzzle.controlledIndex = index;
        const KeyOutcome o = applyKey(puzzle, CURSOR[walk.below(4)]);
        if (o.kind == KeyKind::Move && o.move == MoveResult::Moved) return true;
    }
    return false;
}

using bench::median;
double worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

struct Figures {
    int boards = 0, positions = 0, cleared = 0, deadAtStart = 0;
    int proved = 0, madeByAMove = 0, clearKnown = 0, undecided = 0, wrong = 0, confirmed = 0;
    int undecidedDead = 0, undecidedClear = 0;  // what the longer search says of the undecided
    std::vector<double> proofMs, clearMs, undecidedMs;
    void add(const Figures& f) {
        boards += f.boards;
        positions += f.positions;
        cleared += f.cleared;
        deadAtStart += f.deadAtStart;
        proved += f.proved;
        madeByAMove += f.madeByAMove;
        clearKnown += f.clearKnown;
        undecided += f.undecided;
        wrong += f.wrong;
        confirmed += f.confirmed;
        undecidedDead += f.undecidedDead;
        undecidedClear += f.undecidedClear;
        proofMs.insert(proofMs.end(), f.proofMs.begin(), f.proofMs.end());
        clearMs.insert(clearMs.end(), f.clearMs.begin(), f.clearMs.end());
        undecidedMs.insert(undecidedMs.end(), f.undecidedMs.begin(), f.undecidedMs.end());
    }
};

void printRow(const std::string& label, const Figures& f) {
    std::printf("%-12s %5d %6d %9d %6d %6d %8.1f %8.1f %7d %8.1f %8.1f %9d %5d %5d %9d %5d\n", label.c_str(),
                f.boards, f.deadAtStart, f.positions, f.proved, f.madeByAMove, median(f.proofMs), worst(f.proofMs),
                f.clearKnown, median(f.clearMs), worst(f.clearMs), f.undecided, f.undecidedDead, f.undecidedClear,
                f.confirmed, f.wrong);
}

// What a longer search says of a position: solved, unsolvable or gave up.
solver::Outcome longerSearch(const solver::Position& p, double seconds, int threads) {
    solver::Options options;
    options.secondsLimit = seconds;
    options.threads = threads;
    return solver::solve(p.layout, p.selected, options).outcome;
}

// One board's walk: random moves, the watch after each, until a dead end is
// proved, the board is cleared, or the moves are done.
struct Walker {
    solver::HintBudget budget;
    int moves;
    double checkSeconds;
    bool lines;

    void board(const solver::Position& start, Walk& walk, const std::string& name, Figures& f) const {
        ++f.boards;
        Puzzle puzzle = puzzleOf(start.layout, start.selected);
        // The game's watch has its cache too: a clear it found answers the next positions on it.
        solver::HintCache cache;
        const bool deadAtStart = solver::watch(start, budget).kind == solver::HintKind::Unsolvable;
        f.deadAtStart += deadAtStart;
        for (int m = 1; m <= moves; ++m) {
            if (!randomMove(puzzle, walk)) break;
            if (isCleared(puzzle)) {
                ++f.cleared;
                break;
            }
            ++f.positions;
            const solver::Position p{layoutOf(puzzle), selectionOf(puzzle)};
            const auto started = std::chrono::steady_clock::now();
            const solver::Hint w = solver::watch(p, budget, nullptr, &cache);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            if (w.kind == solver::HintKind::Found || w.kind == solver::HintKind::Fewest) {
                ++f.clearKnown;
                f.clearMs.push_back(ms);
                continue;
            }
            if (w.kind == solver::HintKind::None) {
                ++f.undecided;
                f.undecidedMs.push_back(ms);
                if (checkSeconds > 0) {
                    const solver::Outcome o = longerSearch(p, checkSeconds, budget.threads);
                    f.undecidedDead += o == solver::Outcome::Unsolvable;
                    f.undecidedClear += o == solver::Outcome::Solved;
                }
                continue;
            }
            ++f.proved;
            f.madeByAMove += !deadAtStart;
            f.proofMs.push_back(ms);
            // A longer search must not find a clear where the watch proved none.
            std::string check = "not checked";
            if (checkSeconds > 0) {
                const solver::Outcome o = longerSearch(p, checkSeconds, budget.threads);
                if (o == solver::Outcome::Solved) ++f.wrong;
                if (o == solver::Outcome::Unsolvable) ++f.confirmed;
                check = solver::outcomeText(o);
            }
            if (lines)
                std::printf("  %s after %d moves%s: proved in %.1f ms (%s); longer search: %s\n", name.c_str(), m,
                            deadAtStart ? " (none from its start)" : "", ms, w.reason.c_str(), check.c_str());
            break;  // the player would undo here
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    bench::CommonOptions common;
    int moves = 40;
    double checkSeconds = 10;
    int stageWalks = 10;
    bench::Arguments args("nemotas-watch-bench", argc, argv);
    while (args.next()) {
        const std::string& arg = args.arg();
        if (arg == "-h" || arg == "--help") {
            std::cout << HELP;
            return 0;
        } else if (bench::takeCommonOption(args, common)) {
        } else if (arg == "--moves") {
            moves = static_cast<int>(args.number(1));
        } else if (arg == "--threads") {
            common.budget.threads = static_cast<int>(args.number(1));
        } else if (arg == "--check-seconds") {
            checkSeconds = static_cast<double>(args.number(0));
        } else if (arg == "--walks") {
            stageWalks = static_cast<int>(args.number(1));
        } else {
            args.unknown();
        }
    }
    const std::vector<std::uint64_t>& seeds = common.seeds;
    const int boards = common.boards;
    const solver::HintBudget& budget = common.budget;
    const bool lines = common.lines;
    const std::string& stageFile = common.stageFile;
    std::printf("watch budget %d ms, %d MB, %d thread(s); up to %d random moves a board\n\n", budget.milliseconds,
                budget.megabytes, budget.threads, moves);

    Walker walker{budget, moves, checkSeconds, lines};
    std::vector<std::pair<std::string, Figures>> rows;
    Figures all;
    for (const std::uint64_t seed : seeds) {
        solver::RandomBoards drawn(seed);
        Walk walk(seed);
        Figures f;
        for (int n = 1; n <= boards; ++n)
            walker.board({drawn.next(), Selection{}}, walk, "seed " + std::to_string(seed) + " board " + std::to_string(n), f);
        rows.push_back({"seed " + std::to_string(seed), f});
        all.add(f);
    }
    rows.push_back({"random, all", all});
    Figures everything = all;
    // The shipped stages, tighter than random boards: each walked from its start.
    if (!stageFile.empty()) {
        const StageTable stages = bench::readStages("nemotas-watch-bench", stageFile);
        Walk walk(seeds.empty() ? 1 : seeds.front());
        Figures f;
        for (int s = 1; s <= STAGE_COUNT; ++s)
            for (int w = 1; w <= stageWalks; ++w)
                walker.board({layoutStage(stages.codes[s]), Selection{}}, walk,
                             "stage " + std::to_string(s) + " walk " + std::to_string(w), f);
        rows.push_back({"stages", f});
        everything.add(f);
    }

    std::printf("\n%-12s %5s %6s %9s %6s %6s %8s %8s %7s %8s %8s %9s %11s %9s %5s\n", "boards", "n", "none", "positions",
                "dead", "by a", "median", "worst", "clear", "median", "worst", "undecided", "of them", "proofs", "");
    std::printf("%-12s %5s %6s %9s %6s %6s %8s %8s %7s %8s %8s %9s %5s %5s %9s %5s\n", "", "", "at", "watched", "ends",
                "move", "proof ms", "proof ms", "known", "clear ms", "clear ms", "", "dead", "clear", "confirmed",
                "wrong");
    std::printf("%-12s %5s %6s\n", "", "", "start");
    for (const auto& [label, f] : rows) printRow(label, f);
    std::printf("\nnone at start: boards the watch proves to have no clear from their start, as the R key may draw them;\n"
                "dead ends: positions it proved unsolvable (a board's walk ends at its first), by a move: on a\n"
                "board that had a clear before; clear known: positions where it found a clear and stopped;\n"
                "undecided: neither within the budget (median %.1f ms, worst %.1f ms), and of them what a longer\n"
                "search of %g s proved; confirmed and wrong: what it says of each proof\n",
                median(everything.undecidedMs), worst(everything.undecidedMs), checkSeconds);
    return 0;
}

// nemotas-hint-bench: the hint's figures. Every shipped stage from its start
// and from every tenth position of its fewest clear; random boards of the
// seeds of nemotas-solve --random, from the start and from the midpoint of
// the clear the hint found. For each: the kind, the time, the peak memory of
// the process and the moves against the fewest where they are known.
//
// The fewest moves of the random positions come from a longer search, kept
// in a file so that a second run does not search again. Run it on one core:
//   taskset -c 3 nemotas-hint-bench --stages ZUBA.STG --reference ref.txt
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "rules/puzzle.h"
#include "solver/hint.h"
#include "solver/random_boards.h"
#include "solver/solver.h"
#include "solver/position.h"
#include "tools/solver/bench_support.h"

namespace {

// The defaults in this text are typed by hand: the seeds and the number of boards come from
// CommonOptions, the stage file, reference seconds and reference threads from main. A default
// changed there has to be changed here too.
const char* const HELP = R"(usage: nemotas-hint-bench [options]

Prints the hint's figures: the shipped stages from their start and from every
tenth position of their fewest clear, then random boards from their start and
from the midpoint of the clear the hint found.

Options:
  --stages FILE            the stage file (default ZUBA.STG)
  --seeds S,S,...          the seeds of the random boards (default 1,4242)
  --boards N               random boards of each seed (default 100; 0: none)
  --budget MS              the hint's time (default 1000)
  --memory MB              the hint's memory (default 100)
  --reference FILE         the fewest moves of positions, read and added to
  --reference-seconds S    the longer search for a position not in the file
                           (default 10; 0: none, the fewest stays unknown)
  --reference-threads N    its threads (default 1)
  --lines                  a line for every position, not only the tables
)";

// The process's peak memory since the last reset, in megabytes; -1 where the
// system does not tell it.
void resetPeak() {
    // On Linux, writing 5 here sets the peak resident size back to the present one. Where the file
    // cannot be opened the write does nothing, and the next reading is the peak since the process
    // began.
    std::ofstream("/proc/self/clear_refs") << "5";
}
double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The label is six characters long, so the number is read from the seventh on; atof skips
        // the blanks before it and stops at the unit. The kernel counts in kB: 51200 becomes 50.0.
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return -1;
}


// The position in the notation of --state files. The board notation numbers
// the pieces of a colour by their cells, so the position read back may hold
// them the other way round; the fewest moves are the same.
std::string positionText(const solver::Position& p) {
    // Reference looks positions up by this very text, so a change of the format leaves the entries
    // of an existing reference file unmatched.
    return solver::compactBoardOf(p.layout) + " " + std::to_string(p.selected.colour) + "," + std::to_string(p.selected.index);
}

// The position after `moves` moves of the keys.
solver::Position positionAfter(const solver::Position& start, const std::string& keys, int moves) {
    // The loop watches moveCount and not the number of keys, since a key need not be a move. It
    // stops right after the wanted move; with 0 moves no key is applied, and when the keys run out
    // first the position they reached is returned.
    Puzzle puzzle = puzzleOf(start.layout, start.selected);
    for (std::size_t k = 0; k < keys.size() && puzzle.moveCount < moves; ++k) applyKey(puzzle, keys.substr(k, 1));
    return {layoutOf(puzzle), selectionOf(puzzle)};
}

// Whether the keys clear the position in the game's rules, in `moves` moves.
bool clears(const solver::Position& start, const std::string& keys, int moves) {
    Puzzle puzzle = puzzleOf(start.layout, start.selected);
    // A position that is cleared already takes no moves, and its keys are not looked at.
    if (isCleared(puzzle)) return moves == 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // The first key that clears has to be the last one given: keys left over make the answer
        // false, just as a move count other than the one claimed does.
        if (applyKey(puzzle, keys.substr(k, 1)).cleared) return k + 1 == keys.size() && puzzle.moveCount == moves;
    }
    return false;
}

// The fewest moves of positions: -1 unsolvable, -2 unknown.
class Reference {
public:
    // Without a path the table lives in memory only. A file that does not exist yet reads as empty
    // and is created by the first remember. Lines without a tab are skipped, and of two lines for
    // one position the later wins.
    Reference(std::string path, double seconds, int threads) : path_(std::move(path)), seconds_(seconds), threads_(threads) {
        if (path_.empty()) return;
        std::ifstream in(path_);
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t tab = line.find('\t');
            if (tab != std::string::npos) known_[line.substr(0, tab)] = std::atoi(line.c_str() + tab + 1);
        }
    }
    // Looks in the table first and searches only for a position that is not there. The outcome is
    // stored whatever it is, so a search that ended without an answer is kept as -2 and is not
    // repeated by a later run with the same file.
    int fewest(const solver::Position& p) {
        const std::string key = positionText(p);
        if (const auto found = known_.find(key); found != known_.end()) return found->second;
        // Nothing is stored here, so a later run that does allow a search can still fill the
        // position in.
        if (seconds_ <= 0) return -2;
        solver::Options options;
        options.secondsLimit = seconds_;
        options.threads = threads_;
        const solver::Result r = solver::solve(p.layout, p.selected, options);
        const int value = r.outcome == solver::Outcome::Solved ? r.moves : r.outcome == solver::Outcome::Unsolvable ? -1 : -2;
        remember(key, value);
        return value;
    }
    void remember(const std::string& key, int value) {
        known_[key] = value;
        // The file is opened for each entry and closed at the end of the statement, so a run
        // stopped halfway keeps what it has found so far.
        if (!path_.empty()) std::ofstream(path_, std::ios::app) << key << '\t' << value << '\n';
    }
    // Looks only at the table and starts no search; a position stored as -2 counts as present. The
    // main loop asks this before it stores a proof, so that a known position gets no second line.
    bool has(const solver::Position& p) const { return known_.count(positionText(p)) > 0; }

private:
    std::string path_;
    double seconds_;
    int threads_;
    std::map<std::string, int> known_;
};

struct Measured {
    solver::Hint hint;
    double first = -1;  // the first answer other than none
    double done = 0;    // the call returned
    double peak = -1;
    // Also true for a hint that claims no clear, as there are no keys to check then.
    bool keysClear = false;
};

// The order of the steps matters: memory is given back before the peak is reset, the clock starts
// after both, and time and peak are read before the keys are replayed, so that the figures cover
// the hint alone.
Measured measure(const solver::Position& p, const solver::HintBudget& budget) {
    Measured m;
#if defined(__GLIBC__)
    // Hands freed heap memory back to the system. Done after resetPeak, it would leave the memory
    // of the position before in this one's peak.
    malloc_trim(0);
#endif
    resetPeak();
    const auto started = std::chrono::steady_clock::now();
    // The callback may see several hints; the test for a negative time keeps the first that is not
    // None, and first stays -1 when there is none.
    m.hint = solver::hint(p, budget, nullptr, [&](const solver::Hint& h) {
        if (m.first < 0 && h.kind != solver::HintKind::None) m.first = h.seconds;
    });
    m.done = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    m.peak = peakMegabytes();
    const bool clear = m.hint.kind == solver::HintKind::Fewest || m.hint.kind == solver::HintKind::Found;
    m.keysClear = !clear || clears(p, m.hint.keys, m.hint.moves);
    return m;
}

// One row of a table: the hints of a set of positions.
struct Row {
    explicit Row(std::string what) : label(std::move(what)) {}
    std::string label;
    int positions = 0;
    // Indexed by the value of HintKind. printTable prints the four under fewest, found, unsolv and
    // none, so the order of that enum, this size and the headings have to change together.
    int kinds[4] = {0, 0, 0, 0};
    int inBudget = 0;  // a hint (not none) by the time and within the memory
    int known = 0;     // positions whose fewest is known
    int atFewest = 0;  // of them: the hint's clear has the fewest moves
    double excess = 0; // summed over the known
    double worstExcess = 0;
    double maxFirst = 0, maxDone = 0, maxPeak = 0;
    // Every time is kept because a median over several rows cannot be had from the medians of
    // each; total joins these lists.
    std::vector<double> firsts;
    int badKeys = 0;  // keys that do not clear in the moves said, or a kind the reference contradicts
    void add(const Measured& m, int fewest, const solver::HintBudget& budget) {
        ++positions;
        ++kinds[static_cast<int>(m.hint.kind)];
        const bool given = m.hint.kind != solver::HintKind::None;
        const double seconds = budget.milliseconds / 1000.0;
        // What counts is when the first usable answer came, not when the call returned. The peak
        // is that of the whole process, not only of the hint's own tables.
        if (given && m.first <= seconds && m.peak <= budget.megabytes) ++inBudget;
        if (given) firsts.push_back(m.first);
        maxFirst = std::max(maxFirst, m.first);
        maxDone = std::max(maxDone, m.done);
        maxPeak = std::max(maxPeak, m.peak);
        if (!m.keysClear) ++badKeys;
        const bool clear = m.hint.kind == solver::HintKind::Fewest || m.hint.kind == solver::HintKind::Found;
        // Only positions where the hint also has a clear are counted as known, so atFewest and the
        // mean excess leave out those answered with None or Unsolvable.
        if (fewest >= 0 && clear) {
            ++known;
            if (m.hint.moves == fewest) ++atFewest;
            // The excess is a share of the fewest: 15 moves where 12 are enough give 3 / 12 =
            // 0.25. A fewest of 0 would divide by zero and counts as no excess.
            const double e = fewest > 0 ? static_cast<double>(m.hint.moves - fewest) / fewest : 0;
            excess += e;
            worstExcess = std::max(worstExcess, e);
            // Two contradictions: a clear shorter than the fewest possible, or one said to be the
            // fewest whose count differs. A position whose keys also fail to clear is counted
            // twice.
            if (m.hint.moves < fewest || (m.hint.kind == solver::HintKind::Fewest && m.hint.moves != fewest)) ++badKeys;
        }
        // An unknown fewest, -2, matches neither side and so contradicts nothing.
        if ((fewest == -1 && clear) || (fewest >= 0 && m.hint.kind == solver::HintKind::Unsolvable)) ++badKeys;
    }
};

void printTable(const std::vector<Row>& rows) {
    std::printf("%-22s %5s %6s %5s %6s %5s %6s %6s %6s %7s %7s %8s %8s %7s %6s %4s\n", "positions", "n", "fewest",
                "found", "unsolv", "none", "in", "known", "at", "excess", "worst", "median", "max", "max", "max", "bad");
    std::printf("%-22s %5s %6s %5s %6s %5s %6s %6s %6s %7s %7s %8s %8s %7s %6s %4s\n", "", "", "", "", "", "", "budget",
                "fewest", "fewest", "mean", "excess", "first s", "first s", "done s", "MB", "");
    for (const Row& r : rows) {
        // The percent sign takes one place, so a width of 6 here lines up with the 7 of the
        // headings. Excess is a sum until now: 0.25 and 0 over two known positions print as 12.5%.
        std::printf("%-22s %5d %6d %5d %6d %5d %6d %6d %6d %6.1f%% %6.1f%% %8.3f %8.3f %7.3f %6.1f %4d\n",
                    r.label.c_str(), r.positions, r.kinds[0], r.kinds[1], r.kinds[2], r.kinds[3], r.inBudget, r.known,
                    r.atFewest, r.known ? 100 * r.excess / r.known : 0.0, 100 * r.worstExcess, bench::median(r.firsts),
                    r.maxFirst, r.maxDone, r.maxPeak, r.badKeys);
    }
}

// Adds up the sums and not the means, so each position weighs the same in the total however many
// its row has.
Row total(const std::string& label, const std::vector<Row>& rows) {
    Row t(label);
    for (const Row& r : rows) {
        t.positions += r.positions;
        for (int k = 0; k < 4; ++k) t.kinds[k] += r.kinds[k];
        t.inBudget += r.inBudget;
        t.known += r.known;
        t.atFewest += r.atFewest;
        t.excess += r.excess;
        t.worstExcess = std::max(t.worstExcess, r.worstExcess);
        t.maxFirst = std::max(t.maxFirst, r.maxFirst);
        t.maxDone = std::max(t.maxDone, r.maxDone);
        t.maxPeak = std::max(t.maxPeak, r.maxPeak);
        t.firsts.insert(t.firsts.end(), r.firsts.begin(), r.firsts.end());
        t.badKeys += r.badKeys;
    }
    return t;
}

void printLine(const std::string& what, const Measured& m, int fewest) {
    std::printf("  %-34s %-10s %3d moves (lower bound %3d) fewest %3d  first %.3f s, last %.3f s, done %.3f s, %.1f MB%s\n",
                what.c_str(), solver::hintKindText(m.hint.kind), m.hint.moves, m.hint.lowerBound, fewest, m.first,
                m.hint.seconds, m.done, m.peak, m.keysClear ? "" : "  KEYS DO NOT CLEAR");
    // Shows the line at once even when the output goes to a file or a pipe, where it would
    // otherwise wait in the buffer.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Blocks of a megabyte or more then come from mmap and go back to the system as soon as they
    // are freed. Setting the threshold also stops glibc from raising it by itself, which would
    // move later large blocks into the heap and blur the peaks.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    bench::CommonOptions common;
    common.stageFile = "ZUBA.STG";
    std::string referencePath;
    double referenceSeconds = 10;
    int referenceThreads = 1;
    bench::Arguments args("nemotas-hint-bench", argc, argv);
    while (args.next()) {
        const std::string& arg = args.arg();
        if (arg == "-h" || arg == "--help") {
            std::cout << HELP;
            return 0;
        } else if (bench::takeCommonOption(args, common)) {
        } else if (arg == "--reference") {
            referencePath = args.value();
        } else if (arg == "--reference-seconds") {
            // Zero is allowed and turns the longer search off, while the threads below start at
            // one.
            referenceSeconds = static_cast<double>(args.number(0));
        } else if (arg == "--reference-threads") {
            referenceThreads = static_cast<int>(args.number(1));
        } else {
            args.unknown();
        }
    }
    const std::string& stageFile = common.stageFile;
    const std::vector<std::uint64_t>& seeds = common.seeds;
    const int boards = common.boards;
    const solver::HintBudget& budget = common.budget;
    const bool lines = common.lines;
    Reference reference(referencePath, referenceSeconds, referenceThreads);
    std::printf("hint budget %d ms, %d MB, %d thread(s)\n\n", budget.milliseconds, budget.megabytes, budget.threads);

    std::vector<Row> stageRows;
    const StageTable stages = bench::readStages("nemotas-hint-bench", stageFile);
    Row fromStart("stages, start"), alongClear("stages, every tenth");
    for (int s = 1; s <= STAGE_COUNT; ++s) {
        const solver::Position start{layoutStage(stages.codes[s]), Selection{}};
        // Solved without the hint's budget: the bench needs the true fewest moves and a clear to
        // walk along.
        const solver::Result fewest = solver::solve(start.layout, start.selected);
        if (fewest.outcome != solver::Outcome::Solved) {
            std::printf("stage %d: not solved (%s)\n", s, fewest.reason.c_str());
            continue;
        }
        // The rest of a fewest clear is itself a fewest one, so no reference search is needed: a
        // stage of 34 moves is measured after 0, 10, 20 and 30, with 34, 24, 14 and 4 left.
        for (int k = 0; k < fewest.moves; k += 10) {
            const solver::Position p = positionAfter(start, fewest.keys, k);
            const Measured m = measure(p, budget);
            (k == 0 ? fromStart : alongClear).add(m, fewest.moves - k, budget);
            if (lines) printLine("stage " + std::to_string(s) + " after " + std::to_string(k) + " moves", m, fewest.moves - k);
        }
    }
    stageRows.push_back(fromStart);
    stageRows.push_back(alongClear);
    // The total is complete before it is appended, so it covers the two rows above and not itself.
    stageRows.push_back(total("stages, all", stageRows));

    std::vector<Row> randomRows;
    for (const std::uint64_t seed : seeds) {
        if (boards == 0) break;  // no table of random boards
        solver::RandomBoards drawn(seed);
        Row starts("seed " + std::to_string(seed) + ", start");
        Row middles("seed " + std::to_string(seed) + ", midpoint");
        for (int n = 1; n <= boards; ++n) {
            const solver::Position start{drawn.next(), Selection{}};
            const Measured m = measure(start, budget);
            // A proof of the hint's own is as good as the reference's.
            if (m.hint.kind == solver::HintKind::Fewest && !reference.has(start))
                reference.remember(positionText(start), m.hint.moves);
            // Comes after the hint's proof is stored, so that a proven position is found in the
            // table and costs no search.
            const int fewest = reference.fewest(start);
            starts.add(m, fewest, budget);
            if (lines) printLine("seed " + std::to_string(seed) + " board " + std::to_string(n) + " start", m, fewest);
            // Without a clear there is no midpoint, so the midpoint row can hold fewer positions
            // than the start row.
            if (m.hint.kind != solver::HintKind::Fewest && m.hint.kind != solver::HintKind::Found) continue;
            // Halves round down: a clear of 15 moves is followed for 7, and one of a single move
            // gives the start again.
            const solver::Position middle = positionAfter(start, m.hint.keys, m.hint.moves / 2);
            const Measured mm = measure(middle, budget);
            if (mm.hint.kind == solver::HintKind::Fewest && !reference.has(middle))
                reference.remember(positionText(middle), mm.hint.moves);
            // Unlike on the stages, the moves left cannot serve as the fewest, since a clear that
            // was merely found may be longer than needed.
            const int middleFewest = reference.fewest(middle);
            middles.add(mm, middleFewest, budget);
            if (lines) printLine("  midpoint, after " + std::to_string(m.hint.moves / 2) + " moves", mm, middleFewest);
        }
        randomRows.push_back(starts);
        randomRows.push_back(middles);
    }
    if (!randomRows.empty()) randomRows.push_back(total("random, all", randomRows));

    // A continuation followed: the next hint from the cache.
    double cacheSeconds = -1;
    {
        solver::HintCache cache;
        const solver::Position start{layoutStage(stages.codes[10]), Selection{}};
        // This call fills the cache that the second one below is given; only the second is timed.
        const solver::Hint first = solver::hint(start, budget, nullptr, {}, &cache);
        const solver::Position later = positionAfter(start, first.keys, first.moves / 2);
        const auto t = std::chrono::steady_clock::now();
        const solver::Hint next = solver::hint(later, budget, nullptr, {}, &cache);
        cacheSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
        // An answer worked out anew is no figure for the cache, so its time is dropped and the
        // last line of the output says so.
        if (!next.fromCache) cacheSeconds = -1;
    }

    std::printf("\n");
    // The tables come after all measuring, so the lines of --lines stand together above them.
    printTable(stageRows);
    std::printf("\n");
    if (!randomRows.empty()) printTable(randomRows);
    std::printf("\nin budget: a hint other than none by %d ms, the process's peak within %d MB\n", budget.milliseconds,
                budget.megabytes);
    std::printf("excess: moves over the fewest, where known (a longer search, or the hint's proof)\n");
    std::printf("bad: keys that do not clear in the moves said, or a kind a known fewest contradicts\n");
    std::printf("stage 10 from its midpoint after the hint from its start, from the cache: %s\n",
                cacheSeconds < 0 ? "not answered from the cache" : (std::to_string(cacheSeconds * 1000) + " ms").c_str());
    return 0;
}

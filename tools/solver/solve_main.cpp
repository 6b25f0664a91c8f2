// nemotas-solve: the fewest moves of the stages of a stage file, or of one board.
#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "files/formats/data_set.h"
#include "files/formats/stage_format.h"
#include "platform/arguments.h"
#include "platform/hint_budget.h"
#include "platform/key_table.h"
#include "platform/whole_file.h"
#include "rules/puzzle.h"
#include "solver/hint.h"
#include "solver/random_boards.h"
#include "solver/keys.h"
#include "solver/solver.h"
#include "solver/position.h"
#include "tools/stages/stage_source.h"

namespace {

// Turns one command line into one kind of run: random boards, a single position with its selected
// piece, or a list of stages or a board to solve or time. main reads all the arguments first,
// refuses combinations that do not fit, and then hands the settings by reference to the function
// for that run. Those functions call the solver, print its result as it comes, and mostly answer
// with a bool that main turns into exit status 0 or 1. Bad arguments and unreadable input end with
// status 2 before any solving starts. The functions share no global state, so what a run depends
// on is in its parameters.
const char* const HELP = R"(usage: nemotas-solve [options] [STAGEFILE [STAGE]]
       nemotas-solve [options] --board BOARD [--selected COLOUR,INDEX]
       nemotas-solve [options] --state FILE
       nemotas-solve [options] --random N [--seed S] [--limit SECONDS]
       nemotas-solve [options] --hint (--state FILE | --board BOARD | --random N)

Solves the stages of STAGEFILE (default ZUBA.STG in the current directory),
or only stage STAGE (1..10), or the one board BOARD. For each it prints whether
it can be cleared, the fewest moves (Space and Return are free), one optimal
clear as the game logs its keys, the states searched and the time taken.

The keys are printed with Space as '_' and Return as '^'; the cursor keys are
the letters the game logs: H up, P down, M right, K left. Before each move the
clear selects the piece to steer from the one before with the fewest presses.

BOARD is eight rows separated by '/', each of eight cells:
  .    empty              #    obstacle
  1-6  a piece of colour 1..6
  a-f  a goal of colour 1..6
  [a1] a goal (letter) with a piece (digit) standing on it
Every colour needs exactly two pieces. Example, one move (steer 1 left):
  ......../......../......../..a11a../......../......../66....55/22334.4.
and already cleared:
  [a1]......./......../......../.......[a1]/......../......../66....55/22334.4.
BOARD may also be a board's code, as the game's share key (F4) gives it: 42
letters, digits, - and _, which carry the selected piece as well.

A hint from any position: --state FILE reads the state dump of
nemotas-headless (--state or state:FILE), or a file holding a board in the
BOARD notation and, after a blank, the selected piece as COLOUR,INDEX. It
prints the fewest moves from there and the keys in the key script's words
(SPACE RETURN UP DOWN LEFT RIGHT), starting from the selected piece: appended
to the key script that made the dump, they clear the board. --board with
--selected gives the same from a board of the command line (the pieces of a
colour are numbered in the order of their cell codes 10x + y).

--random N solves N boards drawn as the game's R key draws them, from the
seed S (default 1), each for at most SECONDS (default 10): solved (fewest
moves), proven unsolvable, or undecided at the limit, with its time. The last
line reads "decided D of N".

--hint asks for the game's hint instead: within a budget of time and memory,
a clear found at once and then improved on, towards the fewest moves. It
prints each better answer as it comes, then the last: fewest (the fewest
moves, proved), found (a clear, with the lower bound proved so far),
unsolvable (no clear exists) or none (nothing found in the budget), with the
keys and the script words from the selected piece. With --random it gives a
hint for each board from its start, then the quartiles of the time to the
first and to the last answer, and ends with the line "hints H of N" (fewest,
found or unsolvable).

Options:
  --write-procedures DIR  write each clear as the stage's procedure file,
                          DIR/ZUBA01.TJN .. ZUBA10.TJN (the logged keys, nothing
                          else); DIR is made when it is missing
  --check-interlock       also name the colours that cannot reach their goals
                          while every other piece stays on its start cell
  --max-states N          give up on a stage after N distinct states (default 58000000,
                          at most about 1 GB)
  --limit SECONDS         give up on a stage after that long (default: no limit,
                          10 with --random)
  --bound colours|pairs|auto
                          the lower bound: per colour, the best split into pairs of
                          colours, or the colour tables first and the pair tables
                          (about 15 to 30 MB) when that runs long (default auto)
  --threads N             threads of a long search (default: one for each core);
                          the automatic bound's first search, which clears the
                          shipped stages, always runs on one; for --hint, the
                          threads of its pair tables (default 1; its searches
                          run on one)
  --hint-budget MS        the time of a hint in milliseconds, 1 to 3600000
                          (default 1000)
  --hint-memory MB        the memory of a hint's searches in megabytes, 1 to 16384
                          (default 100)
  --bench [REPEAT]        solve every stage REPEAT times (default 3) and print the
                          time and states per second of each
  -h, --help              this text
      --version           the version and the licence

Exit status: 0 when every stage asked for was solved, 1 when one was not,
2 for a bad command line or an unreadable file. With --random: 0 when every
board was decided, 1 when one was not. With --hint: 0 when every hint was
fewest, found or unsolvable, 1 when one was none.
)";

// A stage file or a state dump is a few kilobytes; past a megabyte it is neither.
constexpr std::size_t INPUT_LIMIT = std::size_t{1} << 20;

// The file's bytes, or false with the message said.
bool readFile(const std::string& path, std::string& bytes) {
    // Filled by the read and printed in the default branch, which takes every result other than a
    // full read or a file past the limit.
    std::string reason;
    switch (readWholeFile(path, bytes, INPUT_LIMIT, reason)) {
    case WholeRead::Read: return true;
    case WholeRead::TooLong: std::cerr << path << ": longer than a stage file or a state can be\n"; return false;
    default: std::cerr << path << ": cannot be read (" << reason << ")\n"; return false;
    }
}

// The directory is joined in front here, so the shared naming function gets an empty first
// argument and supplies the bare file name.
std::string procedureName(const std::string& dir, int stage) { return dir + "/" + procedureFileName("", stage); }


// One board waiting to be solved. The label opens its report, and the stage number fills the table
// of bench and names the procedure file. A job with stage 0 never reaches that file name, because
// main refuses --write-procedures together with --board.
struct Job {
    std::string label;
    int stage = 0;  // 0 for a board of the command line
    StageCodes codes{};
};

// Solves from the position's own selected piece, so the printed keys continue from that piece. The
// result is true for a found clear alone: a proof that no clear exists also returns false, and
// main then exits with 1.
bool solveFrom(const solver::Position& position, const solver::Options& options) {
    const solver::Result r = solver::solve(position.layout, position.selected, options);
    std::cout << "from piece " << position.selected.colour << "," << position.selected.index << ": ";
    if (r.outcome == solver::Outcome::Solved) {
        std::cout << r.moves << (r.moves == 1 ? " move" : " moves") << " to clear (lower bound " << r.startBound
                  << ")\n";
        // With zero moves the pieces already stand on their goals, so this line tells the reader
        // what is still to be done before the keys are shown.
        if (r.moves == 0) std::cout << "  every piece stands on its goal: any key clears the board\n";
        std::cout << "  keys: " << stagesource::writtenKeys(r.keys) << "\n";
        std::cout << "  script: " << keytable::scriptWords(r.keys) << "\n";
    } else {
        // Two different failures share this line: a proof that the board has no clear, and a
        // search that stopped early. The reason from the solver says which check or limit decided
        // it.
        std::cout << (r.outcome == solver::Outcome::Unsolvable ? "cannot be cleared: " : "gave up: ") << r.reason << "\n";
    }
    std::cout << "  searched: " << r.statesExpanded << " states expanded, " << r.statesStored << " stored, "
              << std::fixed << std::setprecision(3) << r.seconds << " s\n";
    return r.outcome == solver::Outcome::Solved;
}

// Builds the one-line form used both for the running answers of printHint and for the board lines
// of randomHints. A found clear of 7 moves with 5 proved adds ", 7 moves (lower bound 5)" to the
// word for its kind. An unsolvable board adds its reason, and no answer leaves the word alone.
std::string answerText(const solver::Hint& h) {
    std::string text = solver::hintKindText(h.kind);
    if (h.kind == solver::HintKind::Fewest || h.kind == solver::HintKind::Found) {
        text += ", " + std::to_string(h.moves) + (h.moves == 1 ? " move" : " moves") + " (lower bound " +
                std::to_string(h.lowerBound) + ")";
    } else if (h.kind == solver::HintKind::Unsolvable) {
        text += ": " + h.reason;
    }
    return text;
}

// A proof that the board cannot be cleared counts as an answer here. This test decides the result
// of printHint and which boards enter the times of randomHints.
bool given(const solver::Hint& h) { return h.kind != solver::HintKind::None; }

// The game's hint from a position, each better answer as it comes, then the last.
bool printHint(const solver::Position& position, const solver::HintBudget& budget) {
    // Printed before the search starts, so the budget and the starting piece can be read while the
    // answer is still being worked out.
    std::printf("hint from piece %d,%d within %d ms, %d MB, %d %s\n", position.selected.colour,
                position.selected.index, budget.milliseconds, budget.megabytes, budget.threads,
                budget.threads == 1 ? "thread" : "threads");
    std::fflush(stdout);
    // Measures the whole call. The seconds inside a hint tell when that answer was reached, which
    // can be well before the call returns.
    const auto started = std::chrono::steady_clock::now();
    // The callback runs while the search is still going. It flushes after each line so that better
    // answers show at once, even when the output goes to a pipe.
    const solver::Hint h = solver::hint(position, budget, nullptr, [](const solver::Hint& better) {
        std::printf("  at %.3f s: %s\n", better.seconds, answerText(better).c_str());
        std::fflush(stdout);
    });
    std::printf("  kind: %s\n", solver::hintKindText(h.kind));
    if (h.kind == solver::HintKind::Fewest || h.kind == solver::HintKind::Found) {
        std::printf("  moves: %d\n  lower bound: %d\n", h.moves, h.lowerBound);
        if (h.moves == 0) std::printf("  every piece stands on its goal: any key clears the board\n");
        std::printf("  keys: %s\n  script: %s\n", stagesource::writtenKeys(h.keys).c_str(), keytable::scriptWords(h.keys).c_str());
    } else if (h.kind == solver::HintKind::Unsolvable) {
        std::printf("  reason: %s\n", h.reason.c_str());
    }
    // The gap between the two times is what was spent after the last answer, looking for a better
    // one or finishing a proof.
    std::printf("  time: answered at %.3f s, done at %.3f s\n", h.seconds,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return given(h);
}


// Interpolates between the two sorted values around position q * (size - 1). For 1, 2, 4, 10 and q
// = 0.25 the position is 0.75, which gives 1 + (2 - 1) * 0.75 = 1.75. The vector is taken by value
// because it is sorted here, so the caller's order is kept.
double quartile(std::vector<double> v, double q) {
    // Must come first: with no values, size() - 1 would wrap round to a huge number.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const std::size_t lo = static_cast<std::size_t>(at);
    // Keeps the upper neighbour inside the vector. For q = 1 and four values lo is 3 and lo + 1
    // would be 4, so hi stays 3 and the maximum comes out unchanged.
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

// Formats minimum, lower quartile, median, upper quartile and maximum. An empty group gives "-",
// so that it cannot be mistaken for times of zero.
std::string quartiles(const std::vector<double>& v) {
    if (v.empty()) return "-";
    char text[96];
    std::snprintf(text, sizeof text, "%.2f / %.2f / %.2f / %.2f / %.2f s", quartile(v, 0), quartile(v, 0.25),
                  quartile(v, 0.5), quartile(v, 0.75), quartile(v, 1));
    return text;
}

// Solves the boards one after another and sorts their times into three groups as it goes. It
// returns true when no board was left undecided; a proof that a board is unsolvable counts as
// deciding it.
bool randomBoards(int count, std::uint64_t seed, const solver::Options& options) {
    solver::RandomBoards boards(seed);
    std::vector<double> solvedTimes, unsolvableTimes, undecidedTimes, allTimes;
    std::vector<int> moves;
    for (int n = 1; n <= count; ++n) {
        // Kept beyond the solve because the board is printed at the end of its line, where it
        // identifies the case that took that time.
        const StageLayout layout = boards.next();
        const solver::Result r = solver::solve(layout, Selection{}, options);
        std::printf("board %d: ", n);
        if (r.outcome == solver::Outcome::Solved) {
            std::printf("solved in %d moves", r.moves);
            solvedTimes.push_back(r.seconds);
            moves.push_back(r.moves);
        } else if (r.outcome == solver::Outcome::Unsolvable) {
            std::printf("unsolvable (%s)", r.reason.c_str());
            unsolvableTimes.push_back(r.seconds);
        } else {
            // Takes every result that is neither a clear nor a proof, such as a search stopped by
            // its time limit, and prints the solver's reason.
            std::printf("undecided (%s)", r.reason.c_str());
            undecidedTimes.push_back(r.seconds);
        }
        allTimes.push_back(r.seconds);
        std::printf(", %.3f s (tables %.3f s), bound at the start %d, %llu expanded%s  %s\n", r.seconds, r.tableSeconds,
                    r.startBound, static_cast<unsigned long long>(r.statesExpanded),
                    r.pairTables ? ", pair tables" : "", solver::compactBoardOf(layout).c_str());
        std::fflush(stdout);
    }
    // The summary picks its values by index, so the move counts have to be in ascending order. The
    // order of the boards is no longer needed by now.
    std::sort(moves.begin(), moves.end());
    std::printf("solved %zu, unsolvable %zu, undecided %zu\n", solvedTimes.size(), unsolvableTimes.size(),
                undecidedTimes.size());
    // front(), back() and size() - 1 all need at least one solved board.
    if (!moves.empty()) {
        // These are real move counts, not interpolated ones, because the index divisions round
        // down. With 8 solved boards the indexes are 7 / 4 = 1, 7 / 2 = 3 and 21 / 4 = 5, so the
        // second, fourth and sixth smallest are shown.
        std::printf("moves of the solved: %d / %d / %d / %d / %d (minimum, quartiles, maximum)\n", moves.front(),
                    moves[(moves.size() - 1) / 4], moves[(moves.size() - 1) / 2], moves[3 * (moves.size() - 1) / 4],
                    moves.back());
    }
    std::printf("time, minimum / quartiles / maximum: all %s\n", quartiles(allTimes).c_str());
    std::printf("  solved %s\n  unsolvable %s\n  undecided %s\n", quartiles(solvedTimes).c_str(),
                quartiles(unsolvableTimes).c_str(), quartiles(undecidedTimes).c_str());
    const std::size_t decided = solvedTimes.size() + unsolvableTimes.size();
    std::printf("decided %zu of %d\n", decided, count);
    return decided == static_cast<std::size_t>(count);
}

// A hint for each of N boards from its start.
bool randomHints(int count, std::uint64_t seed, const solver::HintBudget& budget) {
    solver::RandomBoards boards(seed);
    std::vector<double> firstTimes, lastTimes;
    // Counts per kind, indexed by the numeric value of the enum. The summary below reads them as
    // fewest, found, unsolvable, none, so the enum has to keep these four values in this order
    // from 0. A new or moved kind needs changes here as well.
    std::array<int, 4> kinds{};
    for (int n = 1; n <= count; ++n) {
        const StageLayout layout = boards.next();
        // A negative time means that no answer has come yet. A board that ends without any answer
        // therefore prints -1.000 as its first time.
        double first = -1;
        const auto started = std::chrono::steady_clock::now();
        const solver::Hint h = solver::hint({layout, Selection{}}, budget, nullptr, [&](const solver::Hint& better) {
            // Records the first real answer and ignores the later improvements, whose last time is
            // in the hint that the call returns.
            if (first < 0 && given(better)) first = better.seconds;
        });
        ++kinds[static_cast<std::size_t>(h.kind)];
        // Boards without an answer stay out of both lists, so the quartiles describe answered
        // boards alone and the count of the others appears under "none".
        if (given(h)) {
            firstTimes.push_back(first);
            lastTimes.push_back(h.seconds);
        }
        std::printf("board %d: %s, first at %.3f s, last at %.3f s, done at %.3f s  %s\n", n, answerText(h).c_str(),
                    first, h.seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                    solver::compactBoardOf(layout).c_str());
        std::fflush(stdout);
    }
    std::printf("fewest %d, found %d, unsolvable %d, none %d\n", kinds[0], kinds[1], kinds[2], kinds[3]);
    std::printf("time, minimum / quartiles / maximum: first answer %s\n  last answer %s\n", quartiles(firstTimes).c_str(),
                quartiles(lastTimes).c_str());
    // Everything except none. The result is true when this equals the number of boards asked for.
    const int hints = kinds[0] + kinds[1] + kinds[2];
    std::printf("hints %d of %d\n", hints, count);
    return hints == count;
}

// Prints one finished job and, when a directory is given, stores its clear. True means solved and,
// where a file was asked for, written as well, so a failed write also turns the exit status of the
// run to 1.
bool report(const Job& job, const solver::Result& r, bool interlock, const std::string& procedureDir) {
    std::cout << job.label << ": ";
    if (r.outcome == solver::Outcome::Solved) {
        std::cout << "solvable in " << r.moves << (r.moves == 1 ? " move" : " moves") << " (lower bound at the start "
                  << r.startBound << ")\n";
        std::cout << "  keys: " << stagesource::writtenKeys(r.keys) << "\n";
        // Plays the found keys again from the job's own start codes to count how often the partner
        // piece was held back, and by what. The keys fit that start alone, so codes and result
        // must belong to the same job.
        const solver::Replay replay = solver::replayKeys(job.codes, r.keys);
        std::cout << "  partner held back by: wall " << replay.heldByWall << ", obstacle " << replay.heldByObstacle
                  << ", piece " << replay.heldByPiece << "\n";
    } else {
        std::cout << (r.outcome == solver::Outcome::Unsolvable ? "cannot be cleared: " : "gave up: ") << r.reason << "\n";
    }
    // The time of building the tables is shown apart from the total. The closing note appears when
    // the answer was reached without any search.
    std::cout << "  searched: " << r.statesExpanded << " states expanded, " << r.statesStored << " stored, "
              << std::fixed << std::setprecision(3) << r.seconds << " s (tables " << r.tableSeconds << " s"
              << (r.pairTables ? ", pairs of colours" : "") << ")" << (r.searched ? "" : ", no search needed") << "\n";
    // The fixed notation set just above stays on the stream until it is cleared, and this function
    // runs once for every job.
    std::cout.unsetf(std::ios::floatfield);
    // Works from the start codes and not from the result, so the colours are listed for a board
    // that was not solved too.
    if (interlock) {
        const std::vector<int> locked = solver::interlockedColours(job.codes);
        std::cout << "  interlocked colours:";
        if (locked.empty()) std::cout << " none";
        for (int c : locked) std::cout << " " << c;
        std::cout << "\n";
    }
    if (!procedureDir.empty() && r.outcome == solver::Outcome::Solved) {
        const std::string path = procedureName(procedureDir, job.stage);
        std::string reason;
        // Writes the keys as they are logged. The text printed above went through writtenKeys,
        // which is meant for reading and does not belong in the file.
        if (!writeWholeFile(path, r.keys, reason)) {
            std::cerr << path << ": cannot be written: " << reason << "\n";
            return false;
        }
    }
    return r.outcome == solver::Outcome::Solved;
}

// Times each job over several runs and keeps the fastest, which is the one least disturbed by
// other work on the machine. repeat must be at least 1, which main checks, or the table would show
// an empty result.
void bench(const std::vector<Job>& jobs, const solver::Options& options, int repeat) {
    std::cout << "stage  moves    expanded      stored   best s   expanded/s     stored/s\n";
    double totalSeconds = 0;
    std::uint64_t totalExpanded = 0;
    std::uint64_t totalStored = 0;
    for (const Job& job : jobs) {
        solver::Result best;
        for (int i = 0; i < repeat; ++i) {
            const solver::Result r = solver::solve(job.codes, options);
            // Takes over the whole result and not just its time, so the counts and the seconds in
            // a row come from the same run. The first run is always taken, because the empty
            // result has no measured time to compare with.
            if (i == 0 || r.seconds < best.seconds) best = r;
        }
        totalSeconds += best.seconds;
        totalExpanded += best.statesExpanded;
        totalStored += best.statesStored;
        // A run too short for the clock would otherwise mean dividing by zero when the rates are
        // worked out.
        const double s = best.seconds > 0 ? best.seconds : 1e-9;
        std::printf("%5d  %5d  %10llu  %10llu  %7.3f  %11.0f  %11.0f\n", job.stage, best.moves,
                    static_cast<unsigned long long>(best.statesExpanded),
                    static_cast<unsigned long long>(best.statesStored), best.seconds, best.statesExpanded / s,
                    best.statesStored / s);
    }
    // The rate of the total is all states over all seconds, not the mean of the rows. 100 states
    // in 1 s and 100 in 4 s give 200 / 5 = 40 per second, where the mean of the two rates would be
    // 62.5.
    const double s = totalSeconds > 0 ? totalSeconds : 1e-9;
    std::printf("total         %10llu  %10llu  %7.3f  %11.0f  %11.0f\n",
                static_cast<unsigned long long>(totalExpanded), static_cast<unsigned long long>(totalStored),
                totalSeconds, totalExpanded / s, totalStored / s);
}

// A whole number of at most `digits` digits and nothing else; none otherwise.
std::optional<unsigned long long> wholeNumber(const std::string& n, std::size_t digits) {
    // stoull alone would accept leading blanks, a sign, and trailing text, reading "12x" as 12.
    // The limit on digits keeps it from throwing: the longest one used here is 19 digits, and
    // 9999999999999999999 still fits into 64 bits.
    if (n.empty() || n.size() > digits || n.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoull(n);
}

// Returns the exit status so that main can say what is wrong and leave in one statement.
int usageError(const std::string& message) {
    std::cerr << "nemotas-solve: " << message << "\n(try --help)\n";
    return 2;
}

}  // namespace

// Works in three steps: read the arguments, check how they go together, then pick the run. The
// checks wait until the whole line is read, so options may come in any order. Each kind of run
// returns from its own branch, and the code further down relies on the earlier kinds being gone.
int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // A long search's open lists run to hundreds of megabytes across its
    // threads. Left to itself the C library raises the size from which it
    // asks the system for memory each time such a list is freed, and then
    // keeps the next board's lists in heaps it never gives back: one board
    // after another, the memory held would grow by the last one's lists.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    std::vector<std::string> positional;
    std::string board;
    std::string selected;
    std::string stateFile;
    std::optional<int> randomCount;
    std::uint64_t seed = 1;
    // Stays empty when no limit was given, because the default differs: random boards get 10
    // seconds and the other runs keep what the options hold.
    std::optional<double> limit;
    std::string procedureDir;
    bool interlock = false;
    std::optional<int> benchRepeat;
    solver::Options options;
    bool hintMode = false;
    solver::HintBudget hintBudget;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the value of the current option and moves i on, so the loop
        // does not read it again. It takes whatever follows, even a word that starts with a dash.
        // When nothing follows it throws, and the catch at the end of the loop body turns that
        // into a usage error.
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs " + what);
            return argv[++i];
        };
        try {
            // Answers at once, so arguments after it are not looked at, while a mistake before it
            // is reported instead.
            if (arg == "-h" || arg == "--help") {
                std::cout << HELP;
                return 0;
            } else if (arg == "--version") {
                std::cout << versionText("nemotas-solve", HoldsGlyphs::No);
                return 0;
            } else if (arg == "--board") {
                board = value("a board");
            } else if (arg == "--selected") {
                selected = value("a piece as COLOUR,INDEX");
            } else if (arg == "--state") {
                stateFile = value("a file");
            } else if (arg == "--random") {
                // Six digits allow at most 999999, which fits the int it is cast to.
                const auto n = wholeNumber(value("a number of boards"), 6);
                if (!n || *n < 1) return usageError("--random needs a number of boards, 1 or more");
                randomCount = static_cast<int>(*n);
            } else if (arg == "--seed") {
                const auto n = wholeNumber(value("a number"), 19);
                if (!n) return usageError("--seed needs a whole number");
                seed = *n;
            } else if (arg == "--limit") {
                std::size_t used = 0;
                const std::string n = value("a number of seconds");
                double seconds = 0;
                try {
                    seconds = std::stod(n, &used);
                } catch (const std::exception&) {
                    used = 0;
                }
                // The whole text has to be used up, so "5s" is refused: used is 1 and the size is
                // 2. The test is written as !(seconds > 0) because stod also reads "nan", for
                // which every comparison is false. Infinity fails the upper limit.
                if (used == 0 || used != n.size() || !(seconds > 0) || seconds > 1e6) {
                    return usageError("--limit needs a number of seconds above 0");
                }
                limit = seconds;
            } else if (arg == "--bound") {
                const std::string b = value("colours, pairs or auto");
                if (b == "colours") options.bound = solver::Bound::Colours;
                else if (b == "pairs") options.bound = solver::Bound::Pairs;
                else if (b == "auto") options.bound = solver::Bound::Automatic;
                else return usageError("--bound takes colours, pairs or auto");
            } else if (arg == "--write-procedures") {
                procedureDir = value("a directory");
            } else if (arg == "--check-interlock") {
                interlock = true;
            } else if (arg == "--max-states") {
                const auto n = wholeNumber(value("a number of states"), 12);
                if (!n || *n < 1) return usageError("--max-states needs a number of states, 1 or more");
                options.maxStates = *n;
            } else if (arg == "--hint") {
                hintMode = true;
            } else if (arg == "--hint-budget" || arg == "--hint-memory") {
                // Both options take the same path. The flag picks the wording and the range here,
                // and the field that receives the number below.
                const bool time = arg == "--hint-budget";
                std::string refusal;
                const std::optional<int> n = hintbudget::parse(value(time ? "a number of milliseconds" : "a number of megabytes"),
                                                               time ? hintbudget::MILLISECONDS : hintbudget::MEGABYTES, refusal);
                if (!n) return usageError(refusal);
                (time ? hintBudget.milliseconds : hintBudget.megabytes) = *n;
            } else if (arg == "--threads") {
                const auto n = wholeNumber(value("a number of threads"), 4);
                if (!n || *n < 1) return usageError("--threads needs a number of threads, 1 or more");
                options.threads = static_cast<int>(*n);
            } else if (arg == "--bench") {
                benchRepeat = 3;
                // An argument that starts with a digit is the count.
                if (i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0]))) {
                    const auto n = wholeNumber(value("a number of repeats"), 4);
                    if (!n || *n < 1) return usageError("--bench needs a number of repeats, 1 or more");
                    benchRepeat = static_cast<int>(*n);
                }
            } else if (!arg.empty() && arg[0] == '-') {
                return usageError("unknown option " + arg);
            } else {
                positional.push_back(arg);
            }
        } catch (const std::exception& e) {
            return usageError(e.what());
        }
    }

    if (limit) options.secondsLimit = *limit;
    // Counts how many sources of boards were named. A value given as an empty string counts as not
    // given, here and in the tests below.
    const int modes = (randomCount ? 1 : 0) + (stateFile.empty() ? 0 : 1) + (board.empty() ? 0 : 1);
    if (modes > 1) return usageError("--board, --state and --random go alone");
    if (!selected.empty() && board.empty()) return usageError("--selected goes with --board");
    if (modes == 1 && !positional.empty()) return usageError("no stage file with --board, --state or --random");
    if (modes == 1 && (!procedureDir.empty() || benchRepeat)) {
        return usageError("--write-procedures and --bench need stages of a stage file");
    }
    if (hintMode && modes == 0) return usageError("--hint needs --state, --board or --random");
    // A board's code has no rows to part with slashes; it names its selected piece itself.
    const bool boardIsCode = !board.empty() && solver::isBoardCode(board);
    if (boardIsCode && !selected.empty()) return usageError("--selected goes with a board of rows: a board's code names its piece");
    // A thread count from the command line serves hints too. Without a positive one the hint
    // budget keeps its own default.
    if (options.threads > 0) hintBudget.threads = options.threads;
    if (randomCount && hintMode) return randomHints(*randomCount, seed, hintBudget) ? 0 : 1;
    if (randomCount) {
        // Without a limit a single hard board could hold up all those after it, so a random run
        // gets one unless the user chose another.
        if (!limit) options.secondsLimit = 10;
        return randomBoards(*randomCount, seed, options) ? 0 : 1;
    }
    // Takes the cases that start from a known selected piece or ask for a hint. A board of rows
    // with neither --selected nor --hint goes on below, where it becomes a job with codes alone.
    if (!stateFile.empty() || !selected.empty() || boardIsCode || (hintMode && !board.empty())) {
        solver::Position position;
        std::string error;
        if (!stateFile.empty()) {
            std::string text;
            if (!readFile(stateFile, text)) return 2;
            if (!solver::readPosition(text, position, error)) {
                std::cerr << stateFile << ": " << error << "\n";
                return 2;
            }
        } else if (boardIsCode) {
            if (!solver::readPosition(board, position, error)) return usageError(error);
        } else if (!solver::positionOfBoard(board, selected, position, error)) {
            return usageError(error);
        }
        if (hintMode) return printHint(position, hintBudget) ? 0 : 1;
        return solveFrom(position, options) ? 0 : 1;
    }
    // Done before the stage file is read and solved, so a directory that cannot be made ends the
    // run before a long search. One that already exists is no error.
    if (!procedureDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(procedureDir, ec);
        if (ec) {
            std::cerr << procedureDir << ": cannot be made: " << ec.message() << "\n";
            return 2;
        }
    }

    std::vector<Job> jobs;
    if (!board.empty()) {
        StageCodes codes{};
        std::string error;
        if (!solver::codesOfBoard(board, codes, error)) return usageError(error);
        jobs.push_back({"board", 0, codes});
    } else {
        if (positional.size() > 2) return usageError("too many arguments");
        const std::string path = positional.empty() ? "ZUBA.STG" : positional[0];
        // 0 stands for every stage; a stage number from the command line is checked to lie in
        // 1..10, so it cannot collide with that.
        int only = 0;
        if (positional.size() == 2) {
            const auto n = wholeNumber(positional[1], 2);
            if (!n || *n < 1 || *n > 10) return usageError("the stage number must be 1..10");
            only = static_cast<int>(*n);
        }
        std::string bytes;
        if (!readFile(path, bytes)) return 2;
        const StageFileRead read = readStageFile(bytes);
        // A file that holds less than the full table is refused as a whole, even when the one
        // stage asked for could have been read.
        if (!read.complete()) {
            std::cerr << path << ": no whole stage file (" << read.shortfall() << ")\n";
            return 2;
        }
        const StageTable& stages = read.table;
        // The names and codes are indexed by stage number from 1, the same number that is later
        // used for the procedure file.
        for (int s = 1; s <= STAGE_COUNT; ++s) {
            if (only != 0 && s != only) continue;
            jobs.push_back({"stage " + std::to_string(s) + " \"" + stages.names[s] + "\"", s, stages.codes[s]});
        }
    }

    if (benchRepeat) {
        bench(jobs, options, *benchRepeat);
        return 0;
    }
    bool allSolved = true;
    for (const Job& job : jobs) {
        // report runs for every job, also after one has failed, so that each stage gets its lines
        // and its file. A failure is remembered for the exit status.
        if (!report(job, solver::solve(job.codes, options), interlock, procedureDir)) allSolved = false;
        std::cout.flush();  // each stage as it is done, also where the output is buffered (a console)
    }
    return allSolved ? 0 : 1;
}

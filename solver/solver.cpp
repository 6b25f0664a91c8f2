// The solver's front: a position prepared once (its moves and tables), the
// optimal search and the beam over it, and solve() for one answer.
#include "solver/solver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "solver/internal.h"

namespace solver {

using namespace detail;

const char* outcomeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Solved: return "solved";
    case Outcome::Unsolvable: return "unsolvable";
    default: return "gave up";
    }
}

namespace {

// A positive request is taken as it stands. Otherwise the hardware decides, and since
// hardware_concurrency() may return 0 when it cannot tell, the result is held to at least 1.
int threadCount(const Options& options) {
    if (options.threads > 0) return options.threads;
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// A secondsLimit of zero or less means untimed: the deadline is then just the start time and
// counts for nothing without the timed flag.
Limits limitsOf(Clock::time_point started, double secondsLimit, std::uint64_t expansions = 0) {
    Limits limits;
    limits.timed = secondsLimit > 0;
    limits.deadline = started + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(limits.timed ? secondsLimit : 0));
    limits.expansions = expansions;
    return limits;
}

double secondsSince(Clock::time_point started) {
    return std::chrono::duration<double>(Clock::now() - started).count();
}

// The verdict of a search that found no clear.
Result endedWithout(Ended ended, const Options& options, Result result) {
    switch (ended) {
    case Ended::Exhausted:
        result.outcome = Outcome::Unsolvable;
        // With shorterThan set, exhaustion only proves that no shorter clear exists, so the reason
        // makes that narrower claim although the outcome is the same.
        result.reason = options.shorterThan > 0
                            ? "no clear of fewer than " + std::to_string(options.shorterThan) + " moves"
                            : "no state within reach clears the stage";
        return result;
    case Ended::Full:
        result.outcome = Outcome::GaveUp;
        result.reason = "more than " + std::to_string(options.maxStates) + " states";
        return result;
    case Ended::Cancelled:
        result.outcome = Outcome::GaveUp;
        result.reason = "cancelled";
        return result;
    case Ended::OverBudget:
        result.outcome = Outcome::GaveUp;
        result.reason = "more than " + std::to_string(options.maxExpanded) + " states expanded";
        return result;
    default: {
        result.outcome = Outcome::GaveUp;
        char limit[32];
        // %g drops trailing zeros, so a limit of 10 reads "10" and 2.5 reads "2.5".
        std::snprintf(limit, sizeof limit, "%g", options.secondsLimit);
        result.reason = std::string("no answer within ") + limit + " s";
        return result;
    }
    }
}

}  // namespace

// A non-empty fault means the position is already decided as unsolvable, and the tables may then
// be missing. pairs stays null until addPairTables succeeds; the two start bounds are -1 until
// computed, and also negative when the tables rule the start out.
struct Prepared::Data {
    Problem pr;
    PairGraph graph;
    std::unique_ptr<PairTables> pairs;
    std::string fault;
    int colourStart = -1;
    int pairStart = -1;
    double tableSeconds = 0;
};

Prepared::Prepared(const StageLayout& layout, Selection selected) : data_(std::make_unique<Data>()) {
    const auto started = Clock::now();
    Data& d = *data_;
    d.pr = makeProblem(layout, selected);
    d.fault = obviousFault(d.pr);
    // Leaves the moves, graph and tables unbuilt, which is why the methods that search or build
    // tables test fault first.
    if (!d.fault.empty()) return;
    buildMoves(d.pr);
    d.graph = reverseGraph(d.pr);
    buildColourTables(d.pr, d.graph);
    d.colourStart = ColourBound(d.pr).full(d.pr.start);
    // A negative bound says the start cannot be cleared; the loop looks for the first colour to
    // blame. Colour c has its two positions at 2(c-1) and 2(c-1)+1, so colour 3 is read from
    // entries 4 and 5.
    if (d.colourStart < 0) {
        for (int c = 1; c <= COLOURS && d.fault.empty(); ++c) {
            if (colourDistance(d.pr, c, d.pr.start[2 * (c - 1)], d.pr.start[2 * (c - 1) + 1]) == UNREACHABLE)
                d.fault = "no sequence of moves brings colour " + std::to_string(c) + " onto its goals";
        }
    }
    d.tableSeconds = secondsSince(started);
}

// Defaulted here, where Data is complete, because unique_ptr needs the whole type to delete it. A
// moved-from Prepared holds a null data_ and may only be destroyed or assigned to.
Prepared::~Prepared() = default;
Prepared::Prepared(Prepared&&) noexcept = default;
Prepared& Prepared::operator=(Prepared&&) noexcept = default;

const std::string& Prepared::fault() const { return data_->fault; }

int Prepared::startBound() const { return data_->pairs ? data_->pairStart : data_->colourStart; }

bool Prepared::hasPairTables() const { return data_->pairs != nullptr; }

// Worked out from the pair count alone, so the cost can be asked before the tables are built.
std::uint64_t Prepared::pairTableBytes() const { return PairTables::bytesFor(data_->pr.pairs.count); }

// Returns false only when the build yields no tables. True can also mean that a fault is known,
// before or because of this call, so callers must check the fault next.
bool Prepared::addPairTables(int threads, const std::atomic<bool>* cancel, double secondsLimit) {
    Data& d = *data_;
    if (d.pairs || !d.fault.empty()) return true;
    const auto started = Clock::now();
    d.pairs = buildPairTables(d.pr, d.graph, std::max(threads, 1), cancel, limitsOf(started, secondsLimit));
    d.tableSeconds += secondsSince(started);
    // pairs is still null here, so a later call starts the build again; the time spent has been
    // counted all the same.
    if (!d.pairs) return false;
    const PairTables& tables = *d.pairs;
    const Positions& start = d.pr.start;
    d.pairStart = PairBound(d.pr, tables).full(start);
    if (d.pairStart >= 0) return true;
    // Taking b above a visits each pair of colours once, and the loops stop at the first pair that
    // can never be satisfied.
    for (int a = 1; a <= COLOURS && d.fault.empty(); ++a)
        for (int b = a + 1; b <= COLOURS && d.fault.empty(); ++b) {
            if (tables.excess(a, b, pairOf(d.pr, start[2 * (a - 1)], start[2 * a - 1]),
                              pairOf(d.pr, start[2 * (b - 1)], start[2 * b - 1])) == PairTables::NEVER)
                d.fault = "colours " + std::to_string(a) + " and " + std::to_string(b) +
                          " can never both stand on their goals";
        }
    return true;
}

Result Prepared::solve(const Options& options) {
    Data& d = *data_;
    const auto started = Clock::now();
    Result result;
    result.startBound = d.colourStart;
    // tableSeconds covers all table work since construction, while seconds covers this call alone.
    auto finish = [&](Result r) -> Result {
        r.tableSeconds = d.tableSeconds;
        r.seconds = secondsSince(started);
        return r;
    };
    if (!d.fault.empty()) {
        result.outcome = Outcome::Unsolvable;
        result.reason = d.fault;
        result.pairTables = d.pairs != nullptr;
        return finish(result);
    }
    // Automatic goes straight to the pair tables when an earlier call has left them built.
    const bool pairsFirst = options.bound == Bound::Pairs || (options.bound == Bound::Automatic && d.pairs);
    Search found;
    // Effort adds up over both searches, while the lower bound keeps the stronger one: bounds of
    // 12 and then 14 leave 14.
    auto account = [&](const Search& s) {
        result.searched = true;
        result.statesExpanded += s.expanded;
        result.statesStored += s.stored;
        result.lowerBound = std::max(result.lowerBound, s.bound);
    };
    if (!pairsFirst) {
        const bool automatic = options.bound == Bound::Automatic;
        // The colour tables decide most stages within the budget, on one
        // thread, so that their clears come out the same every time.
        const std::uint64_t expansions = automatic ? std::max<std::uint64_t>(options.pairsAfter, 1) : options.maxExpanded;
        found = optimalSearch(d.pr, d.graph, nullptr, options, limitsOf(started, options.secondsLimit, expansions),
                              automatic ? 1 : threadCount(options));
        account(found);
    }
    // Only running over the budget hands over to the pair tables; any other ending of the colour
    // search stands as the answer.
    if (pairsFirst || (options.bound == Bound::Automatic && found.ended == Ended::OverBudget)) {
        result.pairTables = true;
        // The floor keeps a spent limit from reading as untimed: with 10 s allowed and 10.2 s
        // gone, the -0.2 left would otherwise lift the limit altogether.
        const double secondsLeft = options.secondsLimit > 0 ? std::max(options.secondsLimit - secondsSince(started), 1e-9) : 0;
        if (!addPairTables(threadCount(options), options.cancel, secondsLeft)) {
            // A failed build does not say why, so the cancel flag tells a cancellation from a
            // timeout.
            const bool cancelled = options.cancel && options.cancel->load();
            return finish(endedWithout(cancelled ? Ended::Cancelled : Ended::OutOfTime, options, result));
        }
        if (!d.fault.empty()) {
            result.outcome = Outcome::Unsolvable;
            result.reason = d.fault;
            return finish(result);
        }
        result.startBound = d.pairStart;
        // The deadline still runs from the start of the call, table building included, but the
        // expansion budget is counted afresh.
        found = optimalSearch(d.pr, d.graph, d.pairs.get(), options,
                              limitsOf(started, options.secondsLimit, options.maxExpanded), threadCount(options));
        account(found);
    }
    if (found.ended != Ended::Cleared) return finish(endedWithout(found.ended, options, result));
    result.outcome = Outcome::Solved;
    // The path includes the starting state, so 8 states make 7 moves.
    result.moves = static_cast<int>(found.path.size()) - 1;
    result.lowerBound = result.moves;
    result.keys = keysOfPath(d.pr, found.path);
    return finish(result);
}

Prepared::Beam Prepared::beam(int width, const std::atomic<bool>* cancel, double secondsLimit,
                              std::uint64_t maxStates, int fewerThan) const {
    const Data& d = *data_;
    if (!d.fault.empty()) return {};
    // The pair tables are passed as they are, null if never built; the beam does not build them.
    // Its time limit starts now.
    return beamSearch(d.pr, d.pairs.get(), {std::max(width, 1), cancel, limitsOf(Clock::now(), secondsLimit), maxStates, fewerThan});
}

Result solve(const StageLayout& layout, Selection selected, const Options& options) {
    // Started before the preparation so that the reported seconds include it; the time limit in
    // options only begins inside prepared.solve().
    const auto started = Clock::now();
    Prepared prepared(layout, selected);
    Result result = prepared.solve(options);
    result.seconds = secondsSince(started);
    return result;
}

Result solve(const StageCodes& codes, const Options& options) { return solve(layoutStage(codes), Selection{}, options); }

}  // namespace solver

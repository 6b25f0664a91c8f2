// The hint: the fast searches first, for an answer at once, then the optimal
// search with what is left of the budget.
//
// The beam searches find a clear in a small part of a second; the A* search
// then looks only for a shorter one, so that ending it proves the best clear
// known fewest, and every bound it passes on the way proves more moves needed.
// What is searched depends on the position and the budget alone, never on
// the threads or on the time a step took, so that a budget that suffices
// gives the same answer every time.
#include "solver/hint.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "solver/solver.h"

namespace solver {

const char* hintKindText(HintKind kind) {
    switch (kind) {
    case HintKind::Fewest: return "fewest";
    case HintKind::Found: return "found";
    case HintKind::Unsolvable: return "unsolvable";
    default: return "none";
    }
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t MEGABYTE = std::uint64_t{1} << 20;
// What the hint keeps besides its searches' states and tables: the move and
// colour tables, the paths and keys, and the program around them.
constexpr std::uint64_t FIXED_BYTES = 8 * MEGABYTE;
// The optimal search under the colour tables alone: it proves most positions
// in a few hundredths of a second; one it has not proved by then goes on
// under the pair tables.
constexpr std::uint64_t COLOUR_EXPANSIONS = 150'000;
// The optimal search under the pair tables wants room for a good many states
// beside them, else the tables are not worth their time.
constexpr std::uint64_t PAIR_SEARCH_STATES = 1'000'000;
// The beams under the pair tables: a few hundredths of a second, and one a
// tenth for a clear that is still this far above the bound.
constexpr int PAIR_BEAM = 500;
constexpr int WIDE_PAIR_BEAM = 2000;
constexpr int FAR_ABOVE_PERCENT = 15;

// A beam of `width` states a depth in `bytes`: each depth's children (up to
// 48 a state, 32 bytes each, and the set that keeps them apart) and then
// about 90 bytes for every state kept. The widest that keeps 100 depths.
constexpr std::uint64_t BEAM_CHILD_BYTES = 48 * 32 + 512;
constexpr std::uint64_t BEAM_KEPT_BYTES = 90;
int beamWidthFor(std::uint64_t bytes) {
    return static_cast<int>(std::min<std::uint64_t>(bytes / (BEAM_CHILD_BYTES + 100 * BEAM_KEPT_BYTES), 1 << 20));
}

bool isProof(HintKind k) { return k == HintKind::Fewest || k == HintKind::Unsolvable; }

// One hint's work: the best answer so far, and the budget left. An answer
// replaces the one given only when it is shorter or a proof, so that the
// moves shown never grow and a clear shown stays until a shorter one comes:
// a proof that the clear shown is fewest keeps its keys.
class Hinter {
public:
    // untilClear: the watch, which stops at the first clear.
    Hinter(const HintBudget& budget, const std::atomic<bool>* cancel, const HintCallback& onBetter, bool untilClear)
        : budget_(budget), cancel_(cancel), onBetter_(onBetter), untilClear_(untilClear), started_(Clock::now()),
          deadline_(started_ + std::chrono::milliseconds(std::max(budget.milliseconds, 0))),
          bytes_(static_cast<std::uint64_t>(std::max(budget.megabytes, 0)) * MEGABYTE) {}

    const Hint& best() const { return best_; }

    // Takes the answer when it says more than the best so far; a clear
    // whose moves its lower bound reaches is the fewest.
    void offer(Hint h) {
        if (h.kind == HintKind::Found && h.lowerBound >= h.moves) h.kind = HintKind::Fewest;
        if (h.kind == HintKind::Fewest && best_.kind == HintKind::Found && best_.moves == h.moves) {
            h.keys = best_.keys;
            h.fromCache = best_.fromCache;
        }
        if (!takes(h)) return;
        h.seconds = std::chrono::duration<double>(Clock::now() - started_).count();
        best_ = std::move(h);
        if (onBetter_) onBetter_(best_);
    }
    void offerClear(int moves, std::string keys, int lowerBound) {
        Hint h;
        h.kind = HintKind::Found;
        h.moves = moves;
        h.keys = std::move(keys);
        h.lowerBound = std::min(std::max(lowerBound, best_.lowerBound), moves);
        offer(std::move(h));
    }
    void offerLowerBound(int bound) {
        if (best_.kind != HintKind::Found || bound <= best_.lowerBound) return;
        Hint h = best_;
        h.lowerBound = std::min(bound, h.moves);
        offer(std::move(h));
    }
    void proveFewest(int moves, std::string keys) {
        Hint h;
        h.kind = HintKind::Fewest;
        h.moves = h.lowerBound = moves;
        h.keys = std::move(keys);
        offer(std::move(h));
    }
    void proveUnsolvable(const std::string& reason) {
        Hint h;
        h.kind = HintKind::Unsolvable;
        h.reason = reason;
        offer(std::move(h));
    }
    bool proved() const { return isProof(best_.kind); }

    bool stopped() const {
        return (cancel_ && cancel_->load()) || Clock::now() >= deadline_ ||
               (untilClear_ && best_.kind != HintKind::None);
    }
    double secondsLeft() const { return std::chrono::duration<double>(deadline_ - Clock::now()).count(); }

    void run(const Position& position);

private:
    // Whether `h` may replace the answer given: anything replaces none, a
    // proof replaces a clear, a shorter clear a longer one, and a higher
    // lower bound the same clear.
    bool takes(const Hint& h) const {
        if (best_.kind == HintKind::None) return h.kind != HintKind::None;
        if (proved() || h.kind == HintKind::None) return false;
        if (isProof(h.kind)) return h.kind == HintKind::Unsolvable || h.moves <= best_.moves;
        if (h.moves != best_.moves) return h.moves < best_.moves;
        return h.keys == best_.keys && h.lowerBound > best_.lowerBound;
    }

    void beam(const Prepared& prepared, int width, std::uint64_t bytes, bool shorter = true);
    void firstClear(const Prepared& prepared, std::uint64_t room);
    bool optimal(Prepared& prepared, Bound bound, std::uint64_t bytes, std::uint64_t expansions);
    void underPairs(Prepared& prepared, std::uint64_t room);

    const HintBudget budget_;
    const std::atomic<bool>* const cancel_;
    const HintCallback& onBetter_;
    const bool untilClear_;
    const Clock::time_point started_;
    const Clock::time_point deadline_;
    const std::uint64_t bytes_;
    Hint best_;
};

// A beam's clear; with `shorter`, one shorter than the best known or none.
void Hinter::beam(const Prepared& prepared, int width, std::uint64_t bytes, bool shorter) {
    width = std::min(width, beamWidthFor(bytes));
    if (width < 1 || stopped()) return;
    const std::uint64_t layerBytes = static_cast<std::uint64_t>(width) * BEAM_CHILD_BYTES;
    const std::uint64_t kept = bytes > layerBytes ? (bytes - layerBytes) / BEAM_KEPT_BYTES : 0;
    const int fewerThan = shorter && best_.kind == HintKind::Found ? best_.moves : 0;
    const Prepared::Beam b = prepared.beam(width, cancel_, secondsLeft(), kept, fewerThan);
    if (b.moves >= 0) offerClear(b.moves, b.keys, prepared.startBound());
}

// A clear at once (whatever is known already: an answer from the cache); a
// beam that lost its way, wider.
void Hinter::firstClear(const Prepared& prepared, std::uint64_t room) {
    beam(prepared, 100, room, false);
    for (int width = 400; best_.kind == HintKind::None && !stopped() && width <= beamWidthFor(room); width *= 4)
        beam(prepared, width, room);
}

// The optimal search on one thread, so that it ends the same way every time
// it ends before the budget: for a shorter clear than the best known, until
// it has expanded `expansions` states (0: no limit). False when it gave up.
bool Hinter::optimal(Prepared& prepared, Bound bound, std::uint64_t bytes, std::uint64_t expansions) {
    const std::uint64_t states = statesWithin(bytes);
    if (proved() || states == 0 || stopped()) return false;
    Options options;
    options.bound = bound;
    options.maxStates = states;
    options.firstStates = expansions == 0 ? states : 0;
    options.maxExpanded = expansions;
    options.secondsLimit = std::max(secondsLeft(), 1e-3);
    options.threads = 1;
    options.cancel = cancel_;
    options.shorterThan = best_.kind == HintKind::Found ? best_.moves : 0;
    options.onBound = [this](int b) { offerLowerBound(b); };
    const Result r = prepared.solve(options);
    if (r.outcome == Outcome::Solved) proveFewest(r.moves, r.keys);
    else if (r.outcome == Outcome::Unsolvable && options.shorterThan > 0) proveFewest(best_.moves, best_.keys);
    else if (r.outcome == Outcome::Unsolvable) proveUnsolvable(r.reason);
    else offerLowerBound(r.lowerBound);
    return r.outcome != Outcome::GaveUp;
}

// The pair tables bound the moves far more tightly than the colour tables,
// at a few tenths of a second of one core: when there is room for them
// beside a good search, their beam and then the optimal search with all the
// room left.
void Hinter::underPairs(Prepared& prepared, std::uint64_t room) {
    const std::uint64_t tables = prepared.pairTableBytes();
    if (proved() || room < tables || statesWithin(room - tables) < PAIR_SEARCH_STATES || stopped()) return;
    if (!prepared.addPairTables(std::max(budget_.threads, 1), cancel_, std::max(secondsLeft(), 1e-9))) return;
    if (!prepared.fault().empty()) return proveUnsolvable(prepared.fault());
    offerLowerBound(prepared.startBound());
    beam(prepared, PAIR_BEAM, room - tables);
    // A clear still far above the bound: the optimal search is unlikely to
    // end within a second, and a wider beam comes nearer the fewest.
    if (best_.kind == HintKind::Found && best_.moves - best_.lowerBound >= best_.moves * FAR_ABOVE_PERCENT / 100)
        beam(prepared, WIDE_PAIR_BEAM, room - tables);
    optimal(prepared, Bound::Pairs, room - tables, 0);
}

void Hinter::run(const Position& position) {
    Prepared prepared(position.layout, position.selected);
    if (!prepared.fault().empty()) return proveUnsolvable(prepared.fault());
    if (prepared.startBound() == 0) return proveFewest(0, "");
    const std::uint64_t room = bytes_ > FIXED_BYTES ? bytes_ - FIXED_BYTES : 0;
    firstClear(prepared, room);
    if (!optimal(prepared, Bound::Colours, room, COLOUR_EXPANSIONS)) underPairs(prepared, room);
    // The search ran out of room before the time: wider beams with the rest.
    const std::uint64_t left = room > prepared.pairTableBytes() ? room - prepared.pairTableBytes() : 0;
    for (int width = 2000; !proved() && !stopped() && width <= beamWidthFor(left); width *= 4)
        beam(prepared, width, left);
}

}  // namespace

namespace {

Hint search(const Position& position, const HintBudget& budget, const std::atomic<bool>* cancel,
            const HintCallback& onBetter, HintCache* cache, bool untilClear) {
    Hinter hinter(budget, cancel, onBetter, untilClear);
    Hint cached;
    if (cache && cache->find(position, cached)) hinter.offer(cached);
    if (!hinter.proved() && !(untilClear && hinter.stopped())) {
        hinter.run(position);
        if (cache && !hinter.best().fromCache) cache->remember(position, hinter.best());
    }
    return hinter.best();
}

}  // namespace

Hint hint(const Position& position, const HintBudget& budget, const std::atomic<bool>* cancel,
          const HintCallback& onBetter, HintCache* cache) {
    return search(position, budget, cancel, onBetter, cache, false);
}

Hint watch(const Position& position, const HintBudget& budget, const std::atomic<bool>* cancel, HintCache* cache) {
    return search(position, budget, cancel, {}, cache, true);
}

}  // namespace solver

// The hint: the fast searches first, for an answer at once, then the optimal
// search with what is left of the budget.
//
// The beam searches find a clear in a small part of a second; the A* search
// then looks only for a shorter one, so that ending it proves the best clear
// known fewest, and every bound it passes on the way proves more moves needed.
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
// The pair tables: fifteen tables of 2016 x 2016 bytes, in large pages.
constexpr std::uint64_t PAIR_TABLE_BYTES = 62 * MEGABYTE;
// What the search keeps besides its states: the move and colour tables, the
// path, the keys.
constexpr std::uint64_t FIXED_BYTES = 4 * MEGABYTE;

// The states an A* search may keep in `bytes`: its table holds them at 7/8
// full, the table it doubles from lives on beside it while the states move
// over (half as large again), and its lists of open states take about eight
// bytes a state. 0 when even the first table does not fit.
std::uint64_t optimalStates(std::uint64_t bytes) {
    constexpr std::uint64_t PER_SLOT = 16 * 3 / 2 + 8 * 7 / 8;
    std::uint64_t slots = std::uint64_t{1} << 16;
    if (PER_SLOT * slots > bytes) return 0;
    while (PER_SLOT * slots * 2 <= bytes) slots *= 2;
    return slots * 7 / 8;
}

// A beam of `width` states a depth in `bytes`: each depth's children (up to
// 48 a state, 32 bytes each, and the set that keeps them apart) and then
// about 90 bytes for every state kept. The widest that keeps 100 depths.
constexpr std::uint64_t BEAM_CHILD_BYTES = 48 * 32 + 512;
constexpr std::uint64_t BEAM_KEPT_BYTES = 90;
int beamWidthFor(std::uint64_t bytes) {
    return static_cast<int>(std::min<std::uint64_t>(bytes / (BEAM_CHILD_BYTES + 100 * BEAM_KEPT_BYTES), 1 << 20));
}

// True when `a` says more than `b`: a proof over a clear over nothing, a
// shorter clear, or the same clear with a higher lower bound.
bool better(const Hint& a, const Hint& b) {
    auto rank = [](HintKind k) { return k == HintKind::None ? 0 : k == HintKind::Found ? 1 : 2; };
    if (rank(a.kind) != rank(b.kind)) return rank(a.kind) > rank(b.kind);
    if (a.kind != HintKind::Found) return false;
    if (a.moves != b.moves) return a.moves < b.moves;
    return a.lowerBound > b.lowerBound;
}


// One hint's work: the best answer so far, and the budget left.
class Hinter {
public:
    // untilClear: the watch, which stops at the first clear.
    Hinter(const HintBudget& budget, const std::atomic<bool>* cancel, const HintCallback& onBetter, bool untilClear)
        : budget_(budget), cancel_(cancel), onBetter_(onBetter), untilClear_(untilClear), started_(Clock::now()),
          deadline_(started_ + std::chrono::milliseconds(std::max(budget.milliseconds, 0))),
          bytes_(static_cast<std::uint64_t>(std::max(budget.megabytes, 0)) * MEGABYTE) {}

    const Hint& best() const { return best_; }

    // Takes the answer when it says more than the best so far.
    void offer(Hint h) {
        if (!better(h, best_)) return;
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
    bool proved() const { return best_.kind == HintKind::Fewest || best_.kind == HintKind::Unsolvable; }

    bool stopped() const {
        return (cancel_ && cancel_->load()) || Clock::now() >= deadline_ ||
               (untilClear_ && best_.kind != HintKind::None);
    }
    double secondsLeft() const { return std::chrono::duration<double>(deadline_ - Clock::now()).count(); }

    void run(const Position& position);

private:
    void beam(const Prepared& prepared, int width, std::uint64_t bytes);

    const HintBudget budget_;
    const std::atomic<bool>* const cancel_;
    const HintCallback& onBetter_;
    const bool untilClear_;
    const Clock::time_point started_;
    const Clock::time_point deadline_;
    const std::uint64_t bytes_;
    Hint best_;
};

void Hinter::beam(const Prepared& prepared, int width, std::uint64_t bytes) {
    width = std::min(width, beamWidthFor(bytes));
    if (width < 1 || stopped()) return;
    const std::uint64_t layerBytes = static_cast<std::uint64_t>(width) * BEAM_CHILD_BYTES;
    const std::uint64_t kept = bytes > layerBytes ? (bytes - layerBytes) / BEAM_KEPT_BYTES : 0;
    const Prepared::Beam b = prepared.beam(width, cancel_, secondsLeft(), kept);
    if (b.moves >= 0) offerClear(b.moves, b.keys, prepared.startBound());
}

void Hinter::run(const Position& position) {
    Prepared prepared(position.layout, position.selected);
    if (!prepared.fault().empty()) return proveUnsolvable(prepared.fault());
    if (prepared.startBound() == 0) return proveFewest(0, "");
    const std::uint64_t room = bytes_ > FIXED_BYTES ? bytes_ - FIXED_BYTES : 0;

    // A clear at once, then a better one; a beam that lost its way, wider.
    beam(prepared, 100, room);
    for (int width = 1000; !stopped() && width <= beamWidthFor(room); width *= 4) {
        beam(prepared, width, room);
        if (best_.kind != HintKind::None) break;
    }

    // The pair tables take about a second of one core on an open board, but
    // bound the moves far more tightly: worth it when the budget has room
    // for them beside a search of a million states.
    std::uint64_t searchRoom = room;
    const double threadSeconds = secondsLeft() * std::max(budget_.threads, 1);
    if (!proved() && !stopped() && threadSeconds >= 2.5 && room >= PAIR_TABLE_BYTES + 32 * MEGABYTE) {
        if (!prepared.addPairTables(budget_.threads, cancel_)) return;
        if (!prepared.fault().empty()) return proveUnsolvable(prepared.fault());
        searchRoom = room - PAIR_TABLE_BYTES;
        offerLowerBound(prepared.startBound());
        beam(prepared, 1000, searchRoom);
    }

    // The optimal search, for a shorter clear than the best known.
    const std::uint64_t states = optimalStates(searchRoom);
    if (!proved() && states > 0 && !stopped()) {
        Options options;
        options.bound = prepared.hasPairTables() ? Bound::Pairs : Bound::Colours;
        options.maxStates = states;
        options.secondsLimit = std::max(secondsLeft(), 1e-3);
        options.threads = std::max(budget_.threads, 1);
        options.cancel = cancel_;
        options.shorterThan = best_.kind == HintKind::Found ? best_.moves : 0;
        options.onBound = [this](int bound) { offerLowerBound(bound); };
        const Result r = prepared.solve(options);
        if (r.outcome == Outcome::Solved) return proveFewest(r.moves, r.keys);
        if (r.outcome == Outcome::Unsolvable) {
            if (options.shorterThan > 0) return proveFewest(best_.moves, best_.keys);
            return proveUnsolvable(r.reason);
        }
        offerLowerBound(r.lowerBound);
    }

    // The search ran out of room before the time: wider beams with the rest.
    for (int width = 4000; !proved() && !stopped() && width <= beamWidthFor(searchRoom); width *= 4)
        beam(prepared, width, searchRoom);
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

// The optimal search: A* over the positions of all twelve pieces.
//
// The search keeps one transposition table of 16-byte slots (the state's key,
// its depth and its parent in one slot, so a probe reads one cache line) and
// expands partially: a state is expanded at a bound f, only its children of
// that f are stored, and the state goes back to the open list at the f of its
// next-best child. Moves of different colours commute, so a position is
// reached along very many paths; iterative deepening without a table would
// walk each of them, which is why this is A* and not IDA*.
//
// The search goes bound by bound: every state whose f is below the bound
// being worked has been expanded, so the first clear found on the bound is a
// fewest-moves clear, whichever thread finds it. With a consistent bound a
// state is first stored with its fewest moves from the start: a shorter way to
// it would have been walked on a lower bound. So a stored state is never
// reopened, and the threads share one table of states that only ever grows.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "solver/internal.h"

namespace solver::detail {

namespace {

// One state in two words: its key's low word, and a word holding the rest of
// the key, its depth g, its lower bound h (worked out once) and the slot of the
// state it was reached from. A zero word marks a free slot (g is kept plus
// one); all ones, a slot another thread is filling.
struct Slot {
    std::uint64_t low;
    std::uint64_t meta;
};
static_assert(sizeof(Slot) == 16);

constexpr std::uint64_t FREE_META = 0;
constexpr std::uint64_t BUSY_META = ~std::uint64_t{0};

constexpr std::uint64_t metaOf(std::uint16_t high, int g, int h, std::uint32_t parent) {
    return static_cast<std::uint64_t>(g + 1) | static_cast<std::uint64_t>(h) << 8 |
           static_cast<std::uint64_t>(high) << 16 | static_cast<std::uint64_t>(parent) << 32;
}
constexpr int gOf(std::uint64_t meta) { return static_cast<int>(meta & 255) - 1; }
constexpr int hOf(std::uint64_t meta) { return static_cast<int>((meta >> 8) & 255); }
constexpr std::uint16_t highOf(std::uint64_t meta) { return static_cast<std::uint16_t>(meta >> 16); }
constexpr std::uint32_t parentOf(std::uint64_t meta) { return static_cast<std::uint32_t>(meta >> 32); }

#if defined(__cpp_lib_atomic_ref)
using Atomic = std::atomic_ref<std::uint64_t>;
#else
// A standard library without atomic_ref (the page's, whose hint runs on one
// thread anyway): the same few operations on the compiler's atomics.
class Atomic {
public:
    explicit Atomic(std::uint64_t& v) : v_(&v) {}
    std::uint64_t load(std::memory_order o) const { return __atomic_load_n(v_, order(o)); }
    void store(std::uint64_t x, std::memory_order o) { __atomic_store_n(v_, x, order(o)); }
    bool compare_exchange_strong(std::uint64_t& expected, std::uint64_t desired, std::memory_order o) {
        return __atomic_compare_exchange_n(v_, &expected, desired, false, order(o), __ATOMIC_ACQUIRE);
    }

private:
    static int order(std::memory_order o) {
        return o == std::memory_order_acquire ? __ATOMIC_ACQUIRE
               : o == std::memory_order_release ? __ATOMIC_RELEASE
                                                : __ATOMIC_RELAXED;
    }
    std::uint64_t* v_;
};
#endif

// Open addressing with linear probing, filled by many threads at once: a
// thread claims a free slot by marking it busy, writes the low word and then
// publishes the rest. The slot index is the state's name; growing the table
// renames every state, and the threads rename what they hold.
class StateTable {
public:
    explicit StateTable(int slotsLog) : slots_(std::size_t{1} << slotsLog, Slot{0, FREE_META}) {}

    struct Found {
        std::uint32_t slot;
        bool added;
    };
    // The slot of a key, added with `meta` when it is new.
    Found insert(std::uint64_t low, std::uint64_t meta, std::uint64_t hash) {
        const std::uint16_t high = highOf(meta);
        for (std::uint64_t i = hash & mask();; i = (i + 1) & mask()) {
            Slot& s = slots_[i];
            std::uint64_t m = Atomic(s.meta).load(std::memory_order_acquire);
            if (m == FREE_META) {
                if (Atomic(s.meta).compare_exchange_strong(m, BUSY_META, std::memory_order_acquire)) {
                    Atomic(s.low).store(low, std::memory_order_relaxed);
                    Atomic(s.meta).store(meta, std::memory_order_release);
                    return {static_cast<std::uint32_t>(i), true};
                }
            }
            while (m == BUSY_META) m = Atomic(s.meta).load(std::memory_order_acquire);
            if (highOf(m) == high && Atomic(s.low).load(std::memory_order_relaxed) == low)
                return {static_cast<std::uint32_t>(i), false};
        }
    }
    void prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask()]); }
    // A published slot is never written again, but by the growing; other
    // threads may still be comparing it, as atomic reads.
    std::uint64_t meta(std::uint32_t i) const { return Atomic(slots_[i].meta).load(std::memory_order_relaxed); }
    std::uint64_t low(std::uint32_t i) const { return Atomic(slots_[i].low).load(std::memory_order_relaxed); }
    std::size_t size() const { return slots_.size(); }

    // Growing, by all threads together: `part` of `parts` copies its share
    // of the old slots into the new table, leaving each old slot's new name in
    // its low word; then renames the parents in its share of the new slots.
    void startGrowing() {
        old_ = PageArray<Slot>(slots_.size() * 2, Slot{0, FREE_META});
        old_.swap(slots_);
    }
    void copyShare(int part, int parts) {
        for (std::size_t i = share(old_.size(), part, parts); i < share(old_.size(), part + 1, parts); ++i) {
            Slot& s = old_[i];
            if (s.meta == FREE_META) continue;
            s.low = insert(s.low, s.meta, hashKey(s.low, highOf(s.meta))).slot;
        }
    }
    void renameShare(int part, int parts) {
        for (std::size_t i = share(slots_.size(), part, parts); i < share(slots_.size(), part + 1, parts); ++i) {
            Slot& s = slots_[i];
            if (s.meta == FREE_META || parentOf(s.meta) == NO_NODE) continue;
            s.meta = (s.meta & 0xFFFFFFFFULL) | static_cast<std::uint64_t>(renamed(parentOf(s.meta))) << 32;
        }
    }
    std::uint32_t renamed(std::uint32_t old) const { return static_cast<std::uint32_t>(old_[old].low); }
    void endGrowing() { old_ = PageArray<Slot>(); }

private:
    static std::size_t share(std::size_t n, int part, int parts) { return n / parts * part + (part == parts ? n % parts : 0); }
    std::uint64_t mask() const { return slots_.size() - 1; }
    mutable PageArray<Slot> slots_;
    PageArray<Slot> old_;
};

// A thread with nothing to do waits: a few turns given up at once, then
// short sleeps, so that a small search on many threads does not hold every
// core while one thread works.
class Backoff {
public:
    void pause() {
        if (++turns_ < 64) std::this_thread::yield();
        else std::this_thread::sleep_for(std::chrono::microseconds(50));
    }

private:
    int turns_ = 0;
};

// A lock of a few instructions: the owner takes its own list's lock for every
// state, a thief only now and then.
class SpinLock {
public:
    void lock() {
        while (flag_.exchange(true, std::memory_order_acquire))
            while (flag_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void unlock() { flag_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> flag_{false};
};

// Every thread waits here until all have come; what each wrote before is
// seen by all after. The waits are short, so the threads spin (the standard
// barrier of the Windows build's library lost its wake-ups here).
class SpinBarrier {
public:
    explicit SpinBarrier(int threads) : threads_(threads) {}
    void arriveAndWait() {
        const unsigned round = round_.load(std::memory_order_acquire);
        if (waiting_.fetch_add(1, std::memory_order_acq_rel) + 1 == threads_) {
            waiting_.store(0, std::memory_order_relaxed);
            round_.fetch_add(1, std::memory_order_release);
            return;
        }
        Backoff wait;
        while (round_.load(std::memory_order_acquire) == round) wait.pause();
    }

private:
    const int threads_;
    std::atomic<int> waiting_{0};
    std::atomic<unsigned> round_{0};
};

// What the threads of one search share.
class SharedSearch {
public:
    SharedSearch(int threads, int slotsLog, const Options& options, Clock::time_point deadline, bool timed,
                 std::uint64_t budget)
        : threads(threads), table(slotsLog), options(options), deadline(deadline), timed(timed), budget(budget),
          beyond(options.shorterThan > 0 ? options.shorterThan : std::numeric_limits<int>::max()),
          growing(threads), workers(static_cast<std::size_t>(threads)) {}

    const int threads;
    StateTable table;
    const Options& options;
    const Clock::time_point deadline;
    const bool timed;
    const std::uint64_t budget;
    // No state is kept for this bound or above: a clear that long is known.
    const int beyond;

    std::atomic<bool> stop{false};
    std::atomic<int> ended{static_cast<int>(Ended::Exhausted)};
    std::atomic<std::uint32_t> goal{NO_NODE};
    std::atomic<std::uint64_t> stored{0};
    std::atomic<std::uint64_t> expanded{0};

    // The states of the bound being worked, deepest first, taken a few at a time.
    struct Open {
        std::uint32_t node;
        std::uint32_t g;
    };
    std::vector<Open> pool;
    std::atomic<std::size_t> taken{0};
    std::atomic<int> idle{0};
    std::atomic<int> left{0};  // threads done with the bound

    std::atomic<bool> growRequested{false};
    SpinBarrier growing;

    // The states of one thread on the current bound, by g: the owner takes
    // the deepest, last in first; a thief takes half of the shallowest.
    class DepthList {
    public:
        void push(int g, std::uint32_t node) {
            std::lock_guard<SpinLock> hold(lock_);
            put(g, node);
        }
        // `count` states of depth g, the last first off the list.
        void pushAll(int g, const std::uint32_t* nodes, std::size_t count) {
            std::lock_guard<SpinLock> hold(lock_);
            for (std::size_t i = count; i-- > 0;) put(g, nodes[i]);
        }
        bool pop(std::uint32_t& node) {
            std::lock_guard<SpinLock> hold(lock_);
            if (size() == 0) return false;
            while (byDepth_[static_cast<std::size_t>(top_)].empty()) --top_;
            node = byDepth_[static_cast<std::size_t>(top_)].back();
            byDepth_[static_cast<std::size_t>(top_)].pop_back();
            count_.store(size() - 1, std::memory_order_relaxed);
            return true;
        }
        // Half of the shallowest states, the oldest first: the most work lies
        // below them. Their depth, or -1 when there are fewer than two states.
        int takeHalf(std::vector<std::uint32_t>& out) {
            std::lock_guard<SpinLock> hold(lock_);
            if (size() < 2) return -1;
            for (int g = 0;; ++g) {
                auto& nodes = byDepth_[static_cast<std::size_t>(g)];
                if (nodes.empty()) continue;
                const auto half = static_cast<std::ptrdiff_t>((nodes.size() + 1) / 2);
                out.assign(nodes.begin(), nodes.begin() + half);
                nodes.erase(nodes.begin(), nodes.begin() + half);
                count_.store(size() - out.size(), std::memory_order_relaxed);
                return g;
            }
        }
        // Read without the lock, for a thief's glance.
        std::size_t size() const { return count_.load(std::memory_order_relaxed); }
        // While every thread is growing the table.
        template <typename Rename>
        void renameAll(Rename rename) {
            for (auto& nodes : byDepth_)
                for (std::uint32_t& n : nodes) n = rename(n);
        }

    private:
        void put(int g, std::uint32_t node) {
            byDepth_[static_cast<std::size_t>(g)].push_back(node);
            top_ = std::max(top_, g);
            count_.store(size() + 1, std::memory_order_relaxed);
        }
        SpinLock lock_;
        std::vector<std::vector<std::uint32_t>> byDepth_ = std::vector<std::vector<std::uint32_t>>(MAX_DEPTH + 2);
        int top_ = 0;
        std::atomic<std::size_t> count_{0};  // changed under the lock only
    };

    // What each thread holds: its states on the current bound, and the
    // states it put back for later bounds, by f and then by g.
    struct alignas(64) Worker {
        DepthList open;
        std::vector<std::vector<std::vector<std::uint32_t>>> later;
        void putBack(int f, int g, std::uint32_t node) {
            if (static_cast<std::size_t>(f) >= later.size()) later.resize(f + 1);
            if (later[f].empty()) later[f].resize(MAX_DEPTH + 1);
            later[f][g].push_back(node);
        }
    };
    std::vector<Worker> workers;

    void finish(Ended why) {
        int expected = static_cast<int>(Ended::Exhausted);
        ended.compare_exchange_strong(expected, static_cast<int>(why));
        stop.store(true, std::memory_order_release);
    }

    // Up to n more states for one thread, within the cap: 0 when the cap is reached.
    std::uint64_t reserve(std::uint64_t n) {
        std::uint64_t now = stored.load(std::memory_order_relaxed);
        while (true) {
            const std::uint64_t grant = std::min(n, options.maxStates > now ? options.maxStates - now : 0);
            if (grant == 0) return 0;
            if (stored.compare_exchange_weak(now, now + grant, std::memory_order_relaxed)) return grant;
        }
    }

    // Room for the children of every thread's next state without passing 4/5
    // full. A table that holds the whole state cap at 7/8 full is never
    // doubled: the cap comes first, and doubling would take twice the memory
    // for states that may never be stored.
    bool roomFor(std::uint64_t more) const {
        if (8 * options.maxStates <= 7 * table.size()) return true;
        return 5 * (stored.load(std::memory_order_relaxed) + more) <= 4 * table.size();
    }

    // Every thread comes here when one asks for a larger table.
    void grow(int part) {
        growing.arriveAndWait();
        if (part == 0) table.startGrowing();
        growing.arriveAndWait();
        table.copyShare(part, threads);
        growing.arriveAndWait();
        table.renameShare(part, threads);
        Worker& w = workers[static_cast<std::size_t>(part)];
        w.open.renameAll([&](std::uint32_t n) { return table.renamed(n); });
        for (auto& level : w.later)
            for (auto& nodes : level)
                for (std::uint32_t& n : nodes) n = table.renamed(n);
        if (part == 0) {
            for (Open& o : pool) o.node = table.renamed(o.node);
            if (goal != NO_NODE) goal = table.renamed(goal);
        }
        growing.arriveAndWait();
        if (part == 0) {
            table.endGrowing();
            growRequested = false;
        }
        growing.arriveAndWait();
    }

    // The lowest bound any thread put a state back for; -1 when there is none.
    int nextBound(int after) const {
        int best = -1;
        for (const Worker& w : workers)
            for (std::size_t f = static_cast<std::size_t>(after) + 1; f < w.later.size(); ++f) {
                if (best >= 0 && static_cast<int>(f) >= best) break;
                bool any = false;
                for (const auto& nodes : w.later[f]) any = any || !nodes.empty();
                if (any) best = static_cast<int>(f);
            }
        return best;
    }

    // The states put back for bound f, deepest first, into the pool.
    void fillPool(int f) {
        pool.clear();
        for (int g = MAX_DEPTH; g >= 0; --g)
            for (Worker& w : workers) {
                if (static_cast<std::size_t>(f) >= w.later.size() || w.later[f].empty()) continue;
                // Last in, first out within one g, as on a thread's own list.
                const auto& nodes = w.later[f][g];
                for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) pool.push_back({*n, static_cast<std::uint32_t>(g)});
            }
        for (Worker& w : workers)
            if (static_cast<std::size_t>(f) < w.later.size()) w.later[f] = {};
        taken = 0;
        idle = 0;
        left = 0;
    }
};

// A thread that has run out of states: it takes half of the shallowest
// states of another thread, or waits. False when every thread has run out,
// and the bound is done; true when there is something to do, or the table
// is to grow or the search to stop.
bool waitForWork(SharedSearch& sh, int part) {
    SharedSearch::Worker& me = sh.workers[static_cast<std::size_t>(part)];
    sh.idle.fetch_add(1);
    Backoff wait;
    std::vector<std::uint32_t> loot;
    while (true) {
        if (sh.growRequested.load(std::memory_order_acquire) || sh.stop.load(std::memory_order_acquire)) {
            sh.idle.fetch_sub(1);
            return true;
        }
        if (sh.idle.load() == sh.threads) return false;
        for (int k = 1; k < sh.threads; ++k) {
            SharedSearch::Worker& victim = sh.workers[static_cast<std::size_t>((part + k) % sh.threads)];
            if (victim.open.size() < 2) continue;
            // No longer idle while it holds what it took: the last thread to
            // go idle then knows that nothing is left anywhere.
            sh.idle.fetch_sub(1);
            const int g = victim.open.takeHalf(loot);
            if (g >= 0) {
                me.open.pushAll(g, loot.data(), loot.size());
                return true;
            }
            sh.idle.fetch_add(1);
        }
        wait.pause();
    }
}

// One thread's part of the work on bound f: its own list first (deepest
// first), then a few states of the pool, then half the list of another
// thread; the bound is done when every thread has found nothing to do.
template <typename Bound>
class BoundWork {
public:
    BoundWork(const Problem& pr, Bound& bound, SharedSearch& sh, int part, int f)
        : pr_(pr), bound_(bound), sh_(sh), part_(part), f_(f), me_(sh.workers[static_cast<std::size_t>(part)]) {}

    void run() {
        while (true) {
            if (sh_.growRequested.load(std::memory_order_acquire)) {
                account();
                sh_.grow(part_);
                continue;
            }
            if (sh_.stop.load(std::memory_order_acquire)) break;
            std::uint32_t current = NO_NODE;
            const Take took = take(current);
            if (took == Take::Done) break;
            if (took == Take::Again || !roomToExpand(current)) continue;
            if ((++expanded_ & 1023) == 0) checkLimits();
            expand(current);
        }
        account();
        sh_.stored.fetch_sub(quota_);
        stayUntilAllAreDone();
    }

private:
    // A child on the current bound, gathered first so that its slot can be
    // fetched while the next ones are worked out.
    struct Child {
        std::uint64_t low;
        std::uint64_t hash;
        std::uint64_t meta;
    };
    using Children = std::array<Child, PIECES * 4>;
    static constexpr std::size_t CHUNK = 16;

    enum class Take { State, Again, Done };
    // A state to expand: the deepest of the own list, else a few from the
    // pool (the pool's first comes off the list first), else another's.
    Take take(std::uint32_t& current) {
        if (me_.open.pop(current)) return Take::State;
        const std::size_t from = sh_.taken.fetch_add(CHUNK, std::memory_order_relaxed);
        if (from < sh_.pool.size()) {
            for (std::size_t i = std::min(sh_.pool.size(), from + CHUNK); i-- > from;)
                me_.open.push(static_cast<int>(sh_.pool[i].g), sh_.pool[i].node);
            return Take::Again;
        }
        account();
        return waitForWork(sh_, part_) ? Take::Again : Take::Done;
    }

    // False when the table has no room for the children of every thread's
    // next state: the state goes back, and the table grows with every thread.
    bool roomToExpand(std::uint32_t current) {
        if (sh_.roomFor(static_cast<std::uint64_t>(sh_.threads) * (64 + 2 * PIECES * 4))) return true;
        me_.open.push(gOf(sh_.table.meta(current)), current);
        account();
        bool expected = false;
        sh_.growRequested.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
        return false;
    }

    void checkLimits() {
        account();
        if (sh_.timed && Clock::now() > sh_.deadline) sh_.finish(Ended::OutOfTime);
        if (sh_.budget && sh_.expanded.load(std::memory_order_relaxed) >= sh_.budget) sh_.finish(Ended::OverBudget);
        if (sh_.options.cancel && sh_.options.cancel->load(std::memory_order_relaxed)) sh_.finish(Ended::Cancelled);
    }

    [[gnu::always_inline]] void expand(std::uint32_t current) {
        const std::uint64_t meta = sh_.table.meta(current);
        const int g = gOf(meta);
        if (g + 1 > MAX_DEPTH) return;
        int nextF = std::numeric_limits<int>::max();
        Children children;
        const int count = gather(current, meta, children, nextF);
        store(children, count, g + 1);
        if (nextF < sh_.beyond) me_.putBack(nextF, g, current);
    }

    // The children of the state whose f is the current bound, into
    // `children`; the lowest f above it into nextF.
    [[gnu::always_inline]] int gather(std::uint32_t current, std::uint64_t meta, Children& children, int& nextF) {
        const std::uint64_t nodeLow = sh_.table.low(current);
        const std::uint16_t nodeHigh = highOf(meta);
        const int childG = gOf(meta) + 1;
        const Positions p = unpack(nodeLow, nodeHigh);
        bound_.prepare(p, hOf(meta));
        const std::uint64_t occupied = occupiedBy(p);
        int count = 0;
        for (int c = 1; c <= COLOURS; ++c) {
            const int s = 2 * (c - 1);
            const int a = p[s];
            const int b = p[s + 1];
            // The key without colour c's slots.
            const int shift = s < 10 ? 6 * s : 0;
            const std::uint64_t lowRest = s < 10 ? nodeLow & ~(std::uint64_t{4095} << shift) : nodeLow;
            const std::uint16_t highRest = s < 10 ? nodeHigh : 0;
            gameMoves(pr_, a, b, occupied & ~(bit(a) | bit(b)), [&](int x, int y) {
                const int childH = boundOnCurrent(c, x, y, childG, nextF);
                if (childH < 0) return true;
                Child& ch = children[count++];
                const std::uint64_t pair = static_cast<std::uint64_t>(x | (y << 6));
                ch.low = s < 10 ? lowRest | (pair << shift) : lowRest;
                const std::uint16_t high = s < 10 ? highRest : static_cast<std::uint16_t>(pair);
                ch.hash = hashKey(ch.low, high);
                ch.meta = metaOf(high, childG, childH, current);
                sh_.table.prefetch(ch.hash);
                return true;
            });
        }
        return count;
    }

    // The child's h when its f is the current bound; -1 when it is not (a
    // child above it lowers nextF) or it can never be cleared.
    [[gnu::always_inline]] int boundOnCurrent(int c, int x, int y, int childG, int& nextF) const {
        // A cheap bound first: a child above the current bound needs no more
        // than a bound on its f for the re-queue.
        const int quickH = bound_.quick(c, x, y);
        if (quickH < 0) return -1;
        if (childG + quickH > f_) {
            nextF = std::min(nextF, childG + quickH);
            return -1;
        }
        const int childH = bound_.child(c, x, y, f_ - childG);
        if (childH < 0) return -1;
        const int childF = childG + childH;
        if (childF < f_) return -1;  // stored when this state was expanded at that bound
        if (childF > f_) {
            nextF = std::min(nextF, childF);
            return -1;
        }
        return childH;
    }

    // The new children into the table and onto the own list; a clear among
    // them ends the search.
    [[gnu::always_inline]] void store(const Children& children, int count, int childG) {
        for (int i = 0; i < count; ++i) {
            const Child& ch = children[i];
            if (quota_ == 0 && (quota_ = sh_.reserve(64)) == 0) {
                sh_.finish(Ended::Full);
                return;
            }
            const StateTable::Found found = sh_.table.insert(ch.low, ch.meta, ch.hash);
            if (!found.added) continue;  // already stored, with no more moves than this way
            --quota_;
            // Nothing still open can beat a clear at the current bound.
            if (hOf(ch.meta) == 0) {
                std::uint32_t none = NO_NODE;
                sh_.goal.compare_exchange_strong(none, found.slot);
                sh_.finish(Ended::Cleared);
                return;
            }
            me_.open.push(childG, found.slot);
        }
    }

    void account() {
        sh_.expanded.fetch_add(expanded_, std::memory_order_relaxed);
        expanded_ = 0;
    }

    // A thread still at work may yet ask for a larger table: stay for it
    // until every thread is done.
    void stayUntilAllAreDone() {
        sh_.left.fetch_add(1);
        Backoff wait;
        while (sh_.left.load() < sh_.threads) {
            if (sh_.growRequested.load(std::memory_order_acquire)) sh_.grow(part_);
            else wait.pause();
        }
    }

    const Problem& pr_;
    Bound& bound_;
    SharedSearch& sh_;
    const int part_;
    const int f_;
    SharedSearch::Worker& me_;
    std::uint64_t expanded_ = 0;
    std::uint64_t quota_ = 0;  // states this thread may still add, counted in sh.stored already
};

// The table of a new search. A search under the pair tables runs long: room
// for millions of states from the start spares the table the early rounds of
// growing. A small cap needs no more than the table that holds it at 7/8 full.
int firstSlotsLog(bool pairs, std::uint64_t maxStates) {
    int slotsLog = pairs ? 22 : 16;
    while (slotsLog > 16 && 7 * (std::uint64_t{1} << (slotsLog - 1)) / 8 >= maxStates) --slotsLog;
    return slotsLog;
}

// The bounds one after another on every thread: thread 0 sets up each bound
// (or sees that the search is over), all work on it, then the next.
template <typename Bound>
void workBounds(const Problem& pr, const Bound& bound, SharedSearch& sh, std::atomic<int>& f) {
    const Options& options = sh.options;
    SpinBarrier bounds(sh.threads);
    std::atomic<bool> over{false};  // set by thread 0 alone, between bounds
    auto run = [&](int part) {
        Bound local = bound;
        while (true) {
            if (part == 0) {
                if (options.cancel && options.cancel->load() && !sh.stop) sh.finish(Ended::Cancelled);
                const int next = sh.stop ? -1 : sh.nextBound(f);
                if (next < 0 || next >= sh.beyond) {
                    over = true;
                    // Nothing left below the known clear: none is shorter.
                    if (!sh.stop && sh.beyond != std::numeric_limits<int>::max()) f = sh.beyond;
                } else {
                    f = next;
                    sh.fillPool(next);
                    if (options.onBound) options.onBound(next);
                }
            }
            bounds.arriveAndWait();
            if (over) break;
            BoundWork<Bound>(pr, local, sh, part, f).run();
            bounds.arriveAndWait();
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < sh.threads; ++t) helpers.emplace_back(run, t);
    run(0);
    for (std::thread& t : helpers) t.join();
}

template <typename Bound>
Search search(const Problem& pr, const Bound& bound, const Options& options, const Limits& limits, int threads) {
    Search out;
    SharedSearch sh(threads, firstSlotsLog(std::is_same_v<Bound, PairBound>, options.maxStates), options,
                    limits.deadline, limits.timed, limits.expansions);
    const int h0 = bound.full(pr.start);
    const Key startKey = pack(pr.start);
    const std::uint32_t first = sh.table.insert(startKey.low, metaOf(startKey.high, 0, h0, NO_NODE),
                                                hashKey(startKey.low, startKey.high)).slot;
    sh.stored = 1;
    // The bound being worked: every state below it has been expanded.
    std::atomic<int> f{h0 - 1};
    if (h0 == 0) {
        f = 0;
        sh.goal = first;
        sh.ended = static_cast<int>(Ended::Cleared);
    } else {
        sh.workers[0].putBack(h0, 0, first);
        workBounds(pr, bound, sh, f);
    }
    out.ended = static_cast<Ended>(sh.ended.load());
    out.expanded = sh.expanded;
    out.stored = sh.stored;
    out.bound = std::max(f.load(), h0);
    if (out.ended != Ended::Cleared) return out;
    for (std::uint32_t n = sh.goal; n != NO_NODE; n = parentOf(sh.table.meta(n)))
        out.path.push_back(unpack(sh.table.low(n), highOf(sh.table.meta(n))));
    std::reverse(out.path.begin(), out.path.end());
    return out;
}

}  // namespace

Search optimalSearch(const Problem& pr, const PairTables* pairs, const Options& options, const Limits& limits,
                     int threads) {
    if (pairs) return search(pr, PairBound(pr, *pairs), options, limits, threads);
    return search(pr, ColourBound(pr), options, limits, threads);
}

}  // namespace solver::detail

// The optimal search: A* over the positions of all twelve pieces.
//
// The search keeps one transposition table of 8-byte slots (a state's key and
// its depth in one word, so a probe reads one cache line; the way back to the
// start is found again at the end, from the depths) and expands partially: a state is expanded at a bound f, only its children of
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
#include <utility>
#include <vector>

#include "solver/internal.h"

namespace solver::detail {

namespace {

// A state's key: the pair of free cells of each colour, 11 bits a colour
// from colour 1 up: 66 bits, the top two of them apart.
struct StateKey {
    std::uint64_t low = 0;
    std::uint32_t top = 0;
};

constexpr int PAIR_BITS = 11;

inline int pairAt(const StateKey& k, int colour) {
    const int shift = PAIR_BITS * (colour - 1);
    const std::uint64_t bits = k.low >> shift | (shift + PAIR_BITS > 64 ? std::uint64_t{k.top} << (64 - shift) : 0);
    return static_cast<int>(bits & ((1 << PAIR_BITS) - 1));
}

inline StateKey withPair(StateKey k, int colour, int pair) {
    const int shift = PAIR_BITS * (colour - 1);
    k.low = (k.low & ~(((std::uint64_t{1} << PAIR_BITS) - 1) << shift)) | static_cast<std::uint64_t>(pair) << shift;
    if (shift + PAIR_BITS > 64) k.top = static_cast<std::uint32_t>(pair >> (64 - shift));
    return k;
}

inline StateKey keyOf(const Problem& pr, const Positions& p) {
    StateKey k;
    for (int c = 1; c <= COLOURS; ++c) k = withPair(k, c, pairOf(pr, p[2 * (c - 1)], p[2 * (c - 1) + 1]));
    return k;
}

inline Positions positionsOf(const Problem& pr, const StateKey& k) {
    Positions p{};
    for (int c = 1; c <= COLOURS; ++c) {
        const auto& cells = pr.pairs.cells[static_cast<std::size_t>(pairAt(k, c))];
        p[2 * (c - 1)] = cells[0];
        p[2 * (c - 1) + 1] = cells[1];
    }
    return p;
}

// The key's low word mixed with its top bits, one to one: the table takes
// its slot from the high bits of the mix and keeps the rest.
constexpr std::uint64_t MIX_1 = 0xBF58476D1CE4E5B9ULL;
constexpr std::uint64_t MIX_2 = 0x94D049BB133111EBULL;
constexpr std::uint64_t MIX_TOP = 0x9E3779B97F4A7C15ULL;
// The inverse of an odd number modulo 2^64, by Newton's steps.
constexpr std::uint64_t inverseOf(std::uint64_t a) {
    std::uint64_t x = a;
    for (int i = 0; i < 6; ++i) x *= 2 - a * x;
    return x;
}

inline std::uint64_t spreadOf(const StateKey& k) {
    std::uint64_t z = k.low ^ (k.top * MIX_TOP);
    z = (z ^ (z >> 30)) * MIX_1;
    z = (z ^ (z >> 27)) * MIX_2;
    return z ^ (z >> 31);
}

inline StateKey keyOfSpread(std::uint64_t z, std::uint32_t top) {
    z ^= (z >> 31) ^ (z >> 62);
    z *= inverseOf(MIX_2);
    z ^= (z >> 27) ^ (z >> 54);
    z *= inverseOf(MIX_1);
    z ^= (z >> 30) ^ (z >> 60);
    return {z ^ (top * MIX_TOP), top};
}

#if defined(__cpp_lib_atomic_ref)
using Atomic = std::atomic_ref<std::uint64_t>;
#else
// A standard library without atomic_ref (the page's, whose hint runs on one
// thread anyway): the same few operations on the compiler's atomics.
class Atomic {
public:
    explicit Atomic(std::uint64_t& v) : v_(&v) {}
    std::uint64_t load(std::memory_order o) const { return __atomic_load_n(v_, order(o)); }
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

// Open addressing with linear probing in slots of one word, filled by many
// threads at once: a thread claims a free (zero) slot with the whole state
// in one exchange. Of a table of 2^k slots, a state's slot starts at the top
// k bits of its spread key, so the slot keeps only the other 64 - k bits, the
// two top bits of the key, the distance from that first slot (k - 10 bits)
// and its depth g plus one (8 bits, never zero). The slot index is the
// state's name; growing the table renames every state, and the threads
// rename what they hold.
class StateTable {
public:
    explicit StateTable(int slotsLog) { make(slots_, slotsLog); }

    enum class Put { Added, Found, Crowded };
    struct Found {
        std::uint32_t slot;
        Put put;
    };
    // The slot of a key, added at depth g when it is new; Crowded when it is
    // new and its run of slots has grown longer than a slot can tell.
    Found insert(std::uint64_t spread, std::uint32_t top, int g) {
        const std::uint64_t first = spread >> (64 - log_);
        const std::uint64_t name = spread << log_ | static_cast<std::uint64_t>(top) << (log_ - 2);
        for (std::uint64_t away = 0, i = first; away <= farthest(); ++away, i = (i + 1) & mask()) {
            const std::uint64_t wanted = name | away << 8;
            std::uint64_t w = Atomic(slots_[i]).load(std::memory_order_acquire);
            if (w == 0) {
                if (Atomic(slots_[i]).compare_exchange_strong(w, wanted | static_cast<std::uint64_t>(g + 1),
                                                             std::memory_order_acq_rel))
                    return {static_cast<std::uint32_t>(i), Put::Added};
            }
            if ((w & ~std::uint64_t{255}) == wanted) return {static_cast<std::uint32_t>(i), Put::Found};
        }
        return {NO_NODE, Put::Crowded};
    }
    // The slot of a key; NO_NODE when it is not kept.
    std::uint32_t find(const StateKey& key) const {
        const std::uint64_t spread = spreadOf(key);
        const std::uint64_t first = spread >> (64 - log_);
        const std::uint64_t name = spread << log_ | static_cast<std::uint64_t>(key.top) << (log_ - 2);
        for (std::uint64_t away = 0, i = first; away <= farthest(); ++away, i = (i + 1) & mask()) {
            const std::uint64_t w = word(static_cast<std::uint32_t>(i));
            if (w == 0) return NO_NODE;
            if ((w & ~std::uint64_t{255}) == (name | away << 8)) return static_cast<std::uint32_t>(i);
        }
        return NO_NODE;
    }
    void prefetch(std::uint64_t spread) const { __builtin_prefetch(&slots_[spread >> (64 - log_)]); }
    // A filled slot is never written again, but by the growing; other
    // threads may still be comparing it, as atomic reads.
    int g(std::uint32_t i) const { return static_cast<int>(word(i) & 255) - 1; }
    StateKey key(std::uint32_t i) const { return keyAt(word(i), i, log_); }
    std::size_t size() const { return slots_.size(); }
    int slotsLog() const { return log_; }

    // Growing, by all threads together: `part` of `parts` copies its share
    // of the old slots into the new table, leaving each old slot's new name
    // in it. False when a state found no room (it is lost: the search must end).
    void startGrowing() {
        oldLog_ = log_;
        old_ = std::move(slots_);
        make(slots_, oldLog_ + 1);
    }
    bool copyShare(int part, int parts) {
        bool kept = true;
        for (std::size_t i = share(old_.size(), part, parts); i < share(old_.size(), part + 1, parts); ++i) {
            std::uint64_t& w = old_[i];
            if (w == 0) continue;
            const auto [spread, top] = spreadAt(w, static_cast<std::uint32_t>(i), oldLog_);
            const Found f = insert(spread, top, static_cast<int>(w & 255) - 1);
            kept = kept && f.put == Put::Added;
            w = f.slot;
        }
        return kept;
    }
    std::uint32_t renamed(std::uint32_t old) const { return static_cast<std::uint32_t>(old_[old]); }
    void endGrowing() { old_ = PageArray<std::uint64_t>(); }

private:
    void make(PageArray<std::uint64_t>& slots, int slotsLog) {
        slots = PageArray<std::uint64_t>(std::size_t{1} << slotsLog, 0);
        log_ = slotsLog;
    }
    std::uint64_t word(std::uint32_t i) const { return Atomic(slots_[i]).load(std::memory_order_relaxed); }
    std::uint64_t mask() const { return slots_.size() - 1; }
    std::uint64_t farthest() const { return (std::uint64_t{1} << (log_ - 10)) - 1; }
    // The spread key and the top bits of the key in slot i of a table of 2^slotsLog.
    static std::pair<std::uint64_t, std::uint32_t> spreadAt(std::uint64_t w, std::uint32_t i, int slotsLog) {
        const std::uint64_t away = (w >> 8) & ((std::uint64_t{1} << (slotsLog - 10)) - 1);
        const std::uint64_t first = (i - away) & ((std::uint64_t{1} << slotsLog) - 1);
        return {first << (64 - slotsLog) | w >> slotsLog, static_cast<std::uint32_t>((w >> (slotsLog - 2)) & 3)};
    }
    static StateKey keyAt(std::uint64_t w, std::uint32_t i, int slotsLog) {
        const auto [spread, top] = spreadAt(w, i, slotsLog);
        return keyOfSpread(spread, top);
    }
    static std::size_t share(std::size_t n, int part, int parts) { return n / parts * part + (part == parts ? n % parts : 0); }
    mutable PageArray<std::uint64_t> slots_;
    PageArray<std::uint64_t> old_;
    int log_ = 0;
    int oldLog_ = 0;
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

// A list of states' names in blocks of a kilobyte: it holds no more than one
// block it does not fill, and what it gives up from its front it frees.
class NodeList {
public:
    static constexpr std::size_t BLOCK = 256;

    NodeList() = default;
    NodeList(NodeList&& other) noexcept { *this = std::move(other); }
    NodeList& operator=(NodeList&& other) noexcept {
        blocks_ = std::move(other.blocks_);
        head_ = std::exchange(other.head_, 0);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint32_t& operator[](std::size_t i) { return cell(head_ + i); }
    std::uint32_t operator[](std::size_t i) const { return blocks_[(head_ + i) / BLOCK]->at((head_ + i) % BLOCK); }
    std::uint32_t back() const { return (*this)[size_ - 1]; }

    void push(std::uint32_t node) {
        if (head_ + size_ == blocks_.size() * BLOCK) blocks_.push_back(std::make_unique<Block>());
        cell(head_ + size_++) = node;
    }
    std::uint32_t pop() {
        const std::uint32_t node = back();
        if (--size_ == 0) clear();
        else if ((head_ + size_) % BLOCK == 0) blocks_.pop_back();
        return node;
    }
    // The first `count` into `out`, and off the list.
    void takeFront(std::size_t count, std::vector<std::uint32_t>& out) {
        out.clear();
        for (std::size_t i = 0; i < count; ++i) out.push_back((*this)[i]);
        head_ += count;
        size_ -= count;
        if (size_ == 0) return clear();
        const std::size_t freed = head_ / BLOCK;
        blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(freed));
        head_ -= freed * BLOCK;
    }
    void clear() {
        blocks_.clear();
        head_ = size_ = 0;
    }
    template <typename Rename>
    void renameAll(Rename rename) {
        for (std::size_t i = 0; i < size_; ++i) (*this)[i] = rename((*this)[i]);
    }

private:
    using Block = std::array<std::uint32_t, BLOCK>;
    std::uint32_t& cell(std::size_t at) { return blocks_[at / BLOCK]->at(at % BLOCK); }
    std::vector<std::unique_ptr<Block>> blocks_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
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

    // The states of the bound being worked, deepest first, taken a few at a
    // time: the lists they were put back on, each read from its end.
    class Pool {
    public:
        std::size_t size() const { return ends_.empty() ? 0 : ends_.back(); }
        std::uint32_t operator[](std::size_t i) const {
            const std::size_t k = static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), i) - ends_.begin());
            const std::size_t from = k == 0 ? 0 : ends_[k - 1];
            return lists_[k][lists_[k].size() - 1 - (i - from)];
        }
        void add(NodeList&& list) {
            if (list.empty()) return;
            ends_.push_back(size() + list.size());
            lists_.push_back(std::move(list));
        }
        void clear() {
            lists_.clear();
            ends_.clear();
        }
        template <typename Rename>
        void renameAll(Rename rename) {
            for (NodeList& l : lists_) l.renameAll(rename);
        }

    private:
        std::vector<NodeList> lists_;
        std::vector<std::size_t> ends_;  // after each list
    };
    Pool pool;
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
            node = byDepth_[static_cast<std::size_t>(top_)].pop();
            count_.store(size() - 1, std::memory_order_relaxed);
            return true;
        }
        // Half of the shallowest states, the oldest first: the most work lies
        // below them. Their depth, or -1 when there are fewer than two states.
        int takeHalf(std::vector<std::uint32_t>& out) {
            std::lock_guard<SpinLock> hold(lock_);
            if (size() < 2) return -1;
            for (int g = 0;; ++g) {
                NodeList& nodes = byDepth_[static_cast<std::size_t>(g)];
                if (nodes.empty()) continue;
                nodes.takeFront((nodes.size() + 1) / 2, out);
                count_.store(size() - out.size(), std::memory_order_relaxed);
                return g;
            }
        }
        // Read without the lock, for a thief's glance.
        std::size_t size() const { return count_.load(std::memory_order_relaxed); }
        // While every thread is growing the table.
        template <typename Rename>
        void renameAll(Rename rename) {
            for (NodeList& nodes : byDepth_) nodes.renameAll(rename);
        }

    private:
        void put(int g, std::uint32_t node) {
            byDepth_[static_cast<std::size_t>(g)].push(node);
            top_ = std::max(top_, g);
            count_.store(size() + 1, std::memory_order_relaxed);
        }
        SpinLock lock_;
        std::vector<NodeList> byDepth_ = std::vector<NodeList>(MAX_DEPTH + 2);
        int top_ = 0;
        std::atomic<std::size_t> count_{0};  // changed under the lock only
    };

    // What each thread holds: its states on the current bound, and the
    // states it put back for later bounds, by f and then by g.
    struct alignas(64) Worker {
        DepthList open;
        std::vector<std::vector<NodeList>> later;
        void putBack(int f, int g, std::uint32_t node) {
            if (static_cast<std::size_t>(f) >= later.size()) later.resize(f + 1);
            if (later[f].empty()) later[f].resize(MAX_DEPTH + 1);
            later[f][g].push(node);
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

    // Room for the children of every thread's next state without passing
    // the table's fill. A table that holds the whole state cap is never
    // doubled: the cap comes first, and doubling would take twice the memory
    // for states that may never be stored.
    bool roomFor(std::uint64_t more) const {
        if (capFits()) return true;
        return stored.load(std::memory_order_relaxed) + more <= fill(table.slotsLog());
    }
    bool capFits() const { return options.maxStates <= fill(table.slotsLog()); }
    // The states a table of 2^k slots holds: the fuller, the longer its runs
    // of slots, and the smaller the table, the shorter the run a slot can tell.
    static std::uint64_t fill(int k) {
        const std::uint64_t size = std::uint64_t{1} << k;
        return k >= 21 ? size / 8 * 7 : k >= 20 ? size / 5 * 4 : k >= 18 ? size / 10 * 7 : size / 2;
    }

    // Every thread comes here when one asks for a larger table.
    void grow(int part) {
        growing.arriveAndWait();
        if (part == 0) table.startGrowing();
        growing.arriveAndWait();
        if (!table.copyShare(part, threads)) finish(Ended::Full);
        growing.arriveAndWait();
        Worker& w = workers[static_cast<std::size_t>(part)];
        w.open.renameAll([&](std::uint32_t n) { return table.renamed(n); });
        for (auto& level : w.later)
            for (NodeList& nodes : level) nodes.renameAll([&](std::uint32_t n) { return table.renamed(n); });
        if (part == 0) {
            pool.renameAll([&](std::uint32_t n) { return table.renamed(n); });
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

    // The states put back for bound f, deepest first, into the pool; last in,
    // first out within one g, as on a thread's own list.
    void fillPool(int f) {
        pool.clear();
        for (int g = MAX_DEPTH; g >= 0; --g)
            for (Worker& w : workers)
                if (static_cast<std::size_t>(f) < w.later.size() && !w.later[f].empty()) pool.add(std::move(w.later[f][g]));
        for (Worker& w : workers)
            if (static_cast<std::size_t>(f) < w.later.size()) w.later[f].clear();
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
        std::uint64_t spread;
        std::uint32_t top;
        int h;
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
            for (std::size_t i = std::min(sh_.pool.size(), from + CHUNK); i-- > from;) {
                const std::uint32_t node = sh_.pool[i];
                me_.open.push(sh_.table.g(node), node);
            }
            return Take::Again;
        }
        account();
        return waitForWork(sh_, part_) ? Take::Again : Take::Done;
    }

    // False when the table has no room for the children of every thread's
    // next state: the state goes back, and the table grows with every thread.
    bool roomToExpand(std::uint32_t current) {
        if (sh_.roomFor(static_cast<std::uint64_t>(sh_.threads) * (64 + 2 * PIECES * 4))) return true;
        putBackToGrow(current);
        return false;
    }

    void putBackToGrow(std::uint32_t current) {
        me_.open.push(sh_.table.g(current), current);
        account();
        bool expected = false;
        sh_.growRequested.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
    }

    void checkLimits() {
        account();
        if (sh_.timed && Clock::now() > sh_.deadline) sh_.finish(Ended::OutOfTime);
        if (sh_.budget && sh_.expanded.load(std::memory_order_relaxed) >= sh_.budget) sh_.finish(Ended::OverBudget);
        if (sh_.options.cancel && sh_.options.cancel->load(std::memory_order_relaxed)) sh_.finish(Ended::Cancelled);
    }

    [[gnu::always_inline]] void expand(std::uint32_t current) {
        const int g = sh_.table.g(current);
        if (g + 1 > MAX_DEPTH) return;
        int nextF = std::numeric_limits<int>::max();
        Children children;
        const int count = gather(current, g + 1, children, nextF);
        if (!store(children, count, g + 1)) return putBackToGrow(current);
        if (nextF < sh_.beyond) me_.putBack(nextF, g, current);
    }

    // The children of the state whose f is the current bound, into
    // `children`; the lowest f above it into nextF.
    [[gnu::always_inline]] int gather(std::uint32_t current, int childG, Children& children, int& nextF) {
        const StateKey key = sh_.table.key(current);
        const Positions p = positionsOf(pr_, key);
        bound_.prepare(p);
        const std::uint64_t occupied = occupiedBy(p);
        int count = 0;
        for (int c = 1; c <= COLOURS; ++c) {
            const int a = p[2 * (c - 1)];
            const int b = p[2 * (c - 1) + 1];
            gameMoves(pr_, a, b, occupied & ~(bit(a) | bit(b)), [&](int x, int y) {
                const int childH = boundOnCurrent(c, x, y, childG, nextF);
                if (childH < 0) return true;
                Child& ch = children[count++];
                const StateKey moved = withPair(key, c, pairOf(pr_, x, y));
                ch.spread = spreadOf(moved);
                ch.top = moved.top;
                ch.h = childH;
                sh_.table.prefetch(ch.spread);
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
    // them ends the search. False when a child found its run of slots too
    // long: the table is to grow, and the state to be expanded again.
    [[gnu::always_inline]] bool store(const Children& children, int count, int childG) {
        for (int i = 0; i < count; ++i) {
            const Child& ch = children[i];
            if (quota_ == 0 && (quota_ = sh_.reserve(64)) == 0) {
                sh_.finish(Ended::Full);
                return true;
            }
            const StateTable::Found found = sh_.table.insert(ch.spread, ch.top, childG);
            if (found.put == StateTable::Put::Crowded) {
                if (!sh_.capFits()) return false;
                sh_.finish(Ended::Full);
                return true;
            }
            if (found.put == StateTable::Put::Found) continue;  // already stored, with no more moves than this way
            --quota_;
            // Nothing still open can beat a clear at the current bound.
            if (ch.h == 0) {
                std::uint32_t none = NO_NODE;
                sh_.goal.compare_exchange_strong(none, found.slot);
                sh_.finish(Ended::Cleared);
                return true;
            }
            me_.open.push(childG, found.slot);
        }
        return true;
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

// The table of a new search: the one that holds the first states asked for;
// else, under the pair tables, which run long, room for a million states
// spares the table the early rounds of growing. A small cap needs no more
// than the table that holds it.
constexpr int FIRST_SLOTS_LOG = 16;
int firstSlotsLog(bool pairs, const Options& options) {
    int slotsLog = pairs ? 20 : FIRST_SLOTS_LOG;
    while (options.firstStates > SharedSearch::fill(slotsLog)) ++slotsLog;
    while (slotsLog > FIRST_SLOTS_LOG && SharedSearch::fill(slotsLog - 1) >= options.maxStates) --slotsLog;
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

// The states from the start to the state in `slot`: from each back, a state
// kept one move nearer the start from which a move of the game leads to it.
// The table keeps no way back; the moves that may lead to a pair come from
// the pair graph.
std::vector<Positions> pathTo(const Problem& pr, const PairGraph& graph, const StateTable& table, std::uint32_t slot) {
    StateKey key = table.key(slot);
    std::vector<Positions> path{positionsOf(pr, key)};
    for (int g = table.g(slot); g > 0; --g) {
        const Positions& p = path.back();
        const std::uint64_t occupied = occupiedBy(p);
        bool found = false;
        for (int c = 1; c <= COLOURS && !found; ++c) {
            const int to = pairAt(key, c);
            const std::uint64_t others = occupied & ~(bit(p[2 * (c - 1)]) | bit(p[2 * (c - 1) + 1]));
            for (std::uint32_t e = graph.start[to]; e < graph.start[to + 1] && !found; ++e) {
                const int from = graph.before[e];
                const auto [a, b] = pr.pairs.cells[from];
                if (others & (bit(a) | bit(b))) continue;
                const StateKey before = withPair(key, c, from);
                const std::uint32_t at = table.find(before);
                if (at == NO_NODE || table.g(at) != g - 1) continue;
                gameMoves(pr, a, b, others, [&](int x, int y) {
                    found = pairOf(pr, x, y) == to;
                    return !found;
                });
                if (found) key = before;
            }
        }
        if (!found) break;  // never: the state was stored from one kept so
        path.push_back(positionsOf(pr, key));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

template <typename Bound>
Search search(const Problem& pr, const PairGraph& graph, const Bound& bound, const Options& options,
              const Limits& limits, int threads) {
    Search out;
    SharedSearch sh(threads, firstSlotsLog(std::is_same_v<Bound, PairBound>, options), options,
                    limits.deadline, limits.timed, limits.expansions);
    const int h0 = bound.full(pr.start);
    const StateKey startKey = keyOf(pr, pr.start);
    const std::uint32_t first = sh.table.insert(spreadOf(startKey), startKey.top, 0).slot;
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
    if (out.ended == Ended::Cleared) out.path = pathTo(pr, graph, sh.table, sh.goal);
    return out;
}

}  // namespace

// A table of 2^k slots of 8 bytes, and the lists of open states, about 4
// bytes a state kept and a kilobyte a list.
constexpr std::uint64_t SLOT_BYTES = 8;
constexpr std::uint64_t LISTED_BYTES = 4;
constexpr std::uint64_t LISTS_BYTES = 8 << 20;

}  // namespace solver::detail

namespace solver {

std::uint64_t statesWithin(std::uint64_t bytes) {
    using namespace detail;
    std::uint64_t states = 0;
    for (int k = FIRST_SLOTS_LOG; k < 32; ++k) {
        const std::uint64_t table = SLOT_BYTES * (std::uint64_t{1} << k) + LISTS_BYTES;
        if (table >= bytes) break;
        states = std::max(states, std::min(SharedSearch::fill(k), (bytes - table) / LISTED_BYTES));
    }
    return states;
}

}  // namespace solver

namespace solver::detail {

Search optimalSearch(const Problem& pr, const PairGraph& graph, const PairTables* pairs, const Options& options,
                     const Limits& limits, int threads) {
    if (pairs) return search(pr, graph, PairBound(pr, *pairs), options, limits, threads);
    return search(pr, graph, ColourBound(pr), options, limits, threads);
}

}  // namespace solver::detail

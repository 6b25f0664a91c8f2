// Inside the solver library: what its parts share (the problem and its moves,
// the states, the distance tables and the bounds over them, the searches).
// Nothing outside solver/ includes it.
#pragma once
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#ifdef _WIN32
#include <malloc.h>
#endif

#include "rules/move_rule.h"
#include "rules/stage_layout.h"
#include "solver/solver.h"

namespace solver::detail {

using Clock = std::chrono::steady_clock;

constexpr int PIECES = 2 * COLOURS;
constexpr int CELLS = 64;
constexpr int PAIRS = CELLS * CELLS;
constexpr std::uint8_t UNREACHABLE = 255;
constexpr int MAX_DEPTH = 250;  // moves; g is kept in one byte
constexpr std::uint32_t NO_NODE = std::numeric_limits<std::uint32_t>::max();

// Playing cells are numbered 0..63, rows from the top, cells from the left.
constexpr int cellIndex(Cell c) { return (c.y - 1) * 8 + (c.x - 1); }
constexpr Cell cellAt(int index) {
    return {static_cast<std::int16_t>(index % 8 + 1), static_cast<std::int16_t>(index / 8 + 1)};
}
constexpr std::uint64_t bit(int cell) { return std::uint64_t{1} << cell; }

// --- memory -------------------------------------------------------------------

// Memory aligned to a large page; Windows' C library has no aligned_alloc.
inline void* allocateAligned(std::size_t alignment, std::size_t bytes) {
#ifdef _WIN32
    return _aligned_malloc(bytes, alignment);
#else
    return std::aligned_alloc(alignment, bytes);
#endif
}

inline void freeAligned(void* p) {
#ifdef _WIN32
    _aligned_free(p);
#else
    std::free(p);
#endif
}

// An array of plain values in memory of its own, asked for in large pages
// where the system has them: the search's tables are read at random, and
// with small pages most reads would also miss the address cache.
template <typename T>
class PageArray {
public:
    PageArray() = default;
    PageArray(std::size_t count, const T& value) : count_(count) {
        constexpr std::size_t LARGE_PAGE = std::size_t{2} << 20;
        const std::size_t bytes = (count * sizeof(T) + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE;
        data_ = static_cast<T*>(allocateAligned(LARGE_PAGE, bytes));
        if (!data_) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        madvise(data_, bytes, MADV_HUGEPAGE);
#endif
        std::uninitialized_fill_n(data_, count, value);
    }
    PageArray(PageArray&& other) noexcept { swap(other); }
    PageArray& operator=(PageArray&& other) noexcept {
        swap(other);
        return *this;
    }
    PageArray(const PageArray&) = delete;
    PageArray& operator=(const PageArray&) = delete;
    ~PageArray() { freeAligned(data_); }
    void swap(PageArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(count_, other.count_);
    }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* data() { return data_; }
    std::size_t size() const { return count_; }

private:
    T* data_ = nullptr;
    std::size_t count_ = 0;
};

// --- cells, pairs of cells and states -------------------------------------------

// The unordered pairs of free cells (no obstacle on them), numbered from 0 by
// their first cell and then their second.
struct FreePairs {
    static constexpr std::uint16_t NONE = 0xFFFF;
    int count = 0;
    std::array<std::uint16_t, PAIRS> number{};           // [a * 64 + b], in both orders; NONE: no pair
    std::vector<std::array<std::uint8_t, 2>> cells;      // [number]: the first cell, then the second
};

// Slot 2(c-1) and 2(c-1)+1 hold the pieces of colour c; a canonical state keeps
// the lower cell in the first slot, so both orders of a colour's pair are one state.
using Positions = std::array<std::uint8_t, PIECES>;

inline void canonicalise(Positions& p, int colour) {
    const int s = 2 * (colour - 1);
    if (p[s] > p[s + 1]) std::swap(p[s], p[s + 1]);
}

// 72 bits: slots 0..9 in the word, slots 10 and 11 in the half word.
struct Key {
    std::uint64_t low = 0;
    std::uint16_t high = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

inline Key pack(const Positions& p) {
    Key k;
    for (int s = 0; s < 10; ++s) k.low |= static_cast<std::uint64_t>(p[s]) << (6 * s);
    k.high = static_cast<std::uint16_t>(p[10] | (p[11] << 6));
    return k;
}

inline Positions unpack(std::uint64_t low, std::uint16_t high) {
    Positions p{};
    for (int s = 0; s < 10; ++s) p[s] = static_cast<std::uint8_t>((low >> (6 * s)) & 63);
    p[10] = static_cast<std::uint8_t>(high & 63);
    p[11] = static_cast<std::uint8_t>(high >> 6);
    return p;
}

inline std::uint64_t hashKey(std::uint64_t low, std::uint16_t high) {
    std::uint64_t z = low ^ (static_cast<std::uint64_t>(high) * 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

inline std::uint64_t occupiedBy(const Positions& p) {
    std::uint64_t occupied = 0;
    for (const std::uint8_t cell : p) occupied |= bit(cell);
    return occupied;
}

// --- the problem and its moves --------------------------------------------------

// One move of a pair on the board of walls and obstacles with only that pair
// on it, worked out by the game's rule: the controlled piece's target, and the
// partner's cell after the move. Another piece in the controlled piece's
// target refuses the key; another piece in the partner's target holds the
// partner back, as a wall would.
struct PairMove {
    std::uint8_t to = UNREACHABLE;  // UNREACHABLE: the key or the move is refused
    std::uint8_t partnerTo = 0;
};

// The stage as the search sees it.
struct Problem {
    StageLayout layout;
    BoardGrid bare{};                                   // walls and obstacles only
    std::uint64_t freeCells = 0;                        // the cells without an obstacle
    std::array<std::vector<int>, COLOURS + 1> goals;    // goal cell indices per colour
    std::array<std::vector<std::uint8_t>, COLOURS + 1> table;  // per colour: pair -> moves; empty: no goals
    FreePairs pairs;
    std::vector<PairMove> moves;                        // [controlled * 64 + partner][dir - 1]
    Positions start{};                                  // canonical
    Positions startReal{};                              // slot 2(c-1) + i - 1: piece (c, i)
    Selection selected;
};

Problem makeProblem(const StageLayout& layout, Selection selected);
// Verdicts that need no search; empty when the stage may be clearable.
std::string obviousFault(const Problem& pr);
// The move of every pair on every free cell, from the game's rule.
void buildMoves(Problem& pr);

inline const PairMove& pairMove(const Problem& pr, int controlled, int partner, int dir) {
    return pr.moves[(controlled * CELLS + partner) * 4 + (dir - 1)];
}

inline int pairOf(const Problem& pr, int a, int b) { return pr.pairs.number[a * CELLS + b]; }

inline std::uint8_t colourDistance(const Problem& pr, int colour, int a, int b) {
    const std::vector<std::uint8_t>& t = pr.table[colour];
    return t.empty() ? 0 : t[a * CELLS + b];
}

inline bool pairCoversGoals(const std::vector<int>& goals, int a, int b) {
    return std::all_of(goals.begin(), goals.end(), [&](int g) { return g == a || g == b; });
}

// The board of walls and obstacles with the pieces of `p` on it.
BoardGrid boardWith(const BoardGrid& bare, const Positions& p);

// Every move of the colour whose pieces stand on `first` and `second`, by the
// game's rule on the board as it is: emit(k, dir, plan) for steering the first
// (k = 0) or the second piece (k = 1) in direction dir. Keys the dispatcher
// refuses (the first cell not free) and moves the rule refuses are left out.
template <typename Emit>
void forEachMove(const BoardGrid& board, Cell first, Cell second, Emit emit) {
    for (int k = 0; k < 2; ++k) {
        const Cell controlled = k == 0 ? first : second;
        const Cell partner = k == 0 ? second : first;
        for (int dir = DIR_UP; dir <= DIR_LEFT; ++dir) {
            if (!firstCellFree(board, controlled, dir)) continue;
            const MovePlan plan = planMove(board, controlled, partner, dir);
            if (!plan.refused) emit(k, dir, plan);
        }
    }
}

// Every move of the game from pair (a, b), the other pieces on `others`:
// emit(first, second) with the pair's new cells in slot order, a partner held
// back by another piece staying where it was. emit returns false to stop,
// and then so does this. Inlined always: the searches spend their time here.
template <typename Emit>
[[gnu::always_inline]] inline bool gameMoves(const Problem& pr, int a, int b, std::uint64_t others, Emit emit) {
    for (int k = 0; k < 2; ++k) {
        const int controlled = k == 0 ? a : b;
        const int partner = k == 0 ? b : a;
        for (int dir = DIR_UP; dir <= DIR_LEFT; ++dir) {
            const PairMove& m = pairMove(pr, controlled, partner, dir);
            if (m.to == UNREACHABLE || (others & bit(m.to))) continue;
            const int partnerTo = (others & bit(m.partnerTo)) ? partner : m.partnerTo;
            if (!emit(std::min<int>(m.to, partnerTo), std::max<int>(m.to, partnerTo))) return false;
        }
    }
    return true;
}

// --- the distance tables ----------------------------------------------------------

// For each pair of cells, the pairs one relaxed move (a move of the pair's
// own, its partner maybe held back by another piece) comes from, in one list.
struct PairGraph {
    std::vector<std::uint32_t> start;  // one a pair, and one more
    std::vector<std::uint16_t> before;
};
PairGraph reverseGraph(const Problem& pr);

// The colour tables: per colour, the fewest moves of that colour alone.
void buildColourTables(Problem& pr, const PairGraph& graph);

// The pair tables: for every two colours, the fewest moves that bring both
// onto their goals from a placement of their pairs, held as the excess over
// the sum of their colour tables (most often 0, seldom past a few moves) in
// half a byte.
class PairTables {
public:
    static constexpr int BITS = 4;                   // an entry
    static constexpr int NEVER = (1 << BITS) - 1;    // the two colours can never both stand on their goals
    static constexpr int MOST = NEVER - 1;           // a greater excess is kept as this, which still never overestimates
    static constexpr int TABLES = COLOURS * (COLOURS - 1) / 2;

    static std::size_t bytesFor(int pairs) { return strideOf(pairs) * TABLES; }
    explicit PairTables(int pairs) : pairs_(pairs), stride_(strideOf(pairs)) {
        std::size_t next = 0;
        for (int a = 1; a <= COLOURS; ++a)
            for (int b = a + 1; b <= COLOURS; ++b) first_[a][b] = first_[b][a] = stride_ * next++;
        memory_ = PageArray<std::uint8_t>(stride_ * next, 0);
    }
    // Colours c and o, from the pairs pc and po.
    int excess(int c, int o, int pc, int po) const {
        const std::size_t at = c < o ? entry(pc, po) : entry(po, pc);
        return (memory_[first_[c][o] + at / PER_BYTE] >> (at % PER_BYTE * BITS)) & NEVER;
    }
    // Colours a < b, from the pairs i and j (0 until written): written by one
    // thread a table. Never below 0: both colours together need no fewer
    // moves than each alone.
    void set(int a, int b, int i, int j, int excess) { put(a, b, i, j, std::clamp(excess, 0, MOST)); }
    void setNever(int a, int b, int i, int j) { put(a, b, i, j, NEVER); }

private:
    static constexpr int PER_BYTE = 8 / BITS;
    // Bytes a table: whole, so that two tables never share one.
    static std::size_t strideOf(int pairs) { return (static_cast<std::size_t>(pairs) * pairs + PER_BYTE - 1) / PER_BYTE; }
    std::size_t entry(int first, int second) const { return static_cast<std::size_t>(first) * pairs_ + second; }
    void put(int a, int b, int i, int j, int value) {
        const std::size_t at = entry(i, j);
        std::uint8_t& byte = memory_[first_[a][b] + at / PER_BYTE];
        const int shift = static_cast<int>(at % PER_BYTE * BITS);
        byte = static_cast<std::uint8_t>((byte & ~(NEVER << shift)) | (value << shift));
    }
    int pairs_;
    std::size_t stride_;
    std::array<std::array<std::size_t, COLOURS + 1>, COLOURS + 1> first_{};
    PageArray<std::uint8_t> memory_;
};
struct Limits;
// Null when `cancel` was set or the deadline passed before the fifteen were built.
std::unique_ptr<PairTables> buildPairTables(const Problem& pr, const PairGraph& graph, int threads,
                                            const std::atomic<bool>* cancel, const Limits& limits);

// --- the lower bounds ---------------------------------------------------------------

// The sum of the colour tables. prepare() is called once per expanded state
// and gives its bound; child() gives the bound after a move of colour c to
// the pair (x, y), or -1 when that state can never be cleared.
class ColourBound {
public:
    explicit ColourBound(const Problem& pr) : pr_(pr) {}
    int full(const Positions& p) const {
        int h = 0;
        for (int c = 1; c <= COLOURS; ++c) {
            const int d = colourDistance(pr_, c, p[2 * (c - 1)], p[2 * (c - 1) + 1]);
            if (d == UNREACHABLE) return -1;
            h += d;
        }
        return h;
    }
    // The bound of the state about to be expanded.
    int prepare(const Positions& p) {
        std::array<int, COLOURS + 1> alone{};
        int h = 0;
        for (int c = 1; c <= COLOURS; ++c) h += alone[c] = colourDistance(pr_, c, p[2 * (c - 1)], p[2 * (c - 1) + 1]);
        for (int c = 1; c <= COLOURS; ++c) rest_[c] = h - alone[c];
        return h;
    }
    int child(int c, int x, int y, int) const {
        const int d = colourDistance(pr_, c, x, y);
        return d == UNREACHABLE ? -1 : rest_[c] + d;
    }
    int quick(int c, int x, int y) const { return child(c, x, y, 0); }

private:
    const Problem& pr_;
    std::array<int, COLOURS + 1> rest_{};
};

// For every two colours, the four others in order.
using OtherColours = std::array<std::array<std::array<std::uint8_t, 4>, COLOURS + 1>, COLOURS + 1>;
constexpr OtherColours otherColours() {
    OtherColours t{};
    for (int c = 1; c <= COLOURS; ++c)
        for (int o = 1; o <= COLOURS; ++o) {
            int n = 0;
            for (int k = 1; k <= COLOURS; ++k)
                if (k != c && k != o && n < 4) t[c][o][n++] = static_cast<std::uint8_t>(k);
        }
    return t;
}
inline constexpr OtherColours OTHER_COLOURS = otherColours();

// The best split of the six colours into pairs, over the pair tables.
class PairBound {
public:
    PairBound(const Problem& pr, const PairTables& t) : pr_(pr), t_(t) {}
    int full(const Positions& p) const {
        std::array<int, COLOURS + 1> alone{};
        std::array<int, COLOURS + 1> pair{};
        for (int c = 1; c <= COLOURS; ++c) {
            alone[c] = colourDistance(pr_, c, p[2 * (c - 1)], p[2 * (c - 1) + 1]);
            pair[c] = pairOf(pr_, p[2 * (c - 1)], p[2 * (c - 1) + 1]);
        }
        Values v;
        if (!values(alone, pair, v)) return -1;
        int best = 0;
        for (int o = 2; o <= COLOURS; ++o) best = std::max(best, v[1][o] + rest(v, 1, o));
        return best;
    }
    // The sum of the colour tables: never above the pair bound.
    int quick(int c, int x, int y) const {
        const int d = colourDistance(pr_, c, x, y);
        return d == UNREACHABLE ? -1 : colourRest_[c] + d;
    }
    int prepare(const Positions& p) {
        int sum = 0;
        for (int c = 1; c <= COLOURS; ++c) {
            alone_[c] = colourDistance(pr_, c, p[2 * (c - 1)], p[2 * (c - 1) + 1]);
            pair_[c] = pairOf(pr_, p[2 * (c - 1)], p[2 * (c - 1) + 1]);
            sum += alone_[c];
        }
        for (int c = 1; c <= COLOURS; ++c) colourRest_[c] = sum - alone_[c];
        values(alone_, pair_, v_);
        for (int c = 1; c <= COLOURS; ++c)
            for (int o = c + 1; o <= COLOURS; ++o) rest_[c][o] = rest_[o][c] = rest(v_, c, o);
        orderPartners();
        int h = 0;
        for (int o = 2; o <= COLOURS; ++o) h = std::max(h, v_[1][o] + rest_[1][o]);
        return h;
    }
    // Past `enough` the value is only a lower bound: the search needs no more
    // than to know that the child lies above its current bound.
    int child(int c, int x, int y, int enough) const {
        const int moved = pairOf(pr_, x, y);
        const int alone = colourDistance(pr_, c, x, y);
        int best = 0;
        for (const int o : order_[c]) {
            const int e = t_.excess(c, o, moved, pair_[o]);
            if (e == PairTables::NEVER) return -1;
            best = std::max(best, alone + alone_[o] + e + rest_[c][o]);
            if (best > enough) return best;
        }
        return best;
    }

private:
    using Values = std::array<std::array<int, COLOURS + 1>, COLOURS + 1>;
    bool values(const std::array<int, COLOURS + 1>& alone, const std::array<int, COLOURS + 1>& pair, Values& v) const {
        for (int c = 1; c <= COLOURS; ++c)
            for (int o = c + 1; o <= COLOURS; ++o) {
                const int e = t_.excess(c, o, pair[c], pair[o]);
                if (e == PairTables::NEVER) return false;
                v[c][o] = v[o][c] = alone[c] + alone[o] + e;
            }
        return true;
    }
    // For each colour, the partner of its best split first: a move that
    // does not bring that pair nearer leaves the child above the bound.
    void orderPartners() {
        for (int c = 1; c <= COLOURS; ++c) {
            int best = -1;
            int n = 0;
            for (int o = 1; o <= COLOURS; ++o) {
                if (o == c) continue;
                order_[c][n++] = static_cast<std::uint8_t>(o);
                const int value = v_[c][o] + rest_[c][o];
                if (value > best) {
                    best = value;
                    std::swap(order_[c][0], order_[c][n - 1]);
                }
            }
        }
    }
    // The best split of the four colours other than c and o into two pairs.
    static int rest(const Values& v, int c, int o) {
        const auto& r = OTHER_COLOURS[c][o];
        return std::max({v[r[0]][r[1]] + v[r[2]][r[3]], v[r[0]][r[2]] + v[r[1]][r[3]],
                         v[r[0]][r[3]] + v[r[1]][r[2]]});
    }
    const Problem& pr_;
    const PairTables& t_;
    std::array<int, COLOURS + 1> alone_{};
    std::array<int, COLOURS + 1> pair_{};
    std::array<int, COLOURS + 1> colourRest_{};
    Values v_{};
    std::array<std::array<int, COLOURS + 1>, COLOURS + 1> rest_{};
    std::array<std::array<std::uint8_t, COLOURS - 1>, COLOURS + 1> order_{};
};

// --- the searches -----------------------------------------------------------------

// When a search stops: `deadline` when timed; after `expansions` states
// expanded (0: none); at options.cancel.
struct Limits {
    Clock::time_point deadline{};
    bool timed = false;
    std::uint64_t expansions = 0;
};

enum class Ended { Cleared, Exhausted, Full, OutOfTime, OverBudget, Cancelled };

struct Search {
    Ended ended = Ended::Exhausted;
    int bound = -1;               // the last bound worked: no clear has fewer moves
    std::vector<Positions> path;  // canonical states from the start to the clear
    std::uint64_t expanded = 0;
    std::uint64_t stored = 0;
};

// A* from the start on `threads` threads, under the pair tables when given,
// else under the colour tables.
Search optimalSearch(const Problem& pr, const PairGraph& graph, const PairTables* pairs, const Options& options,
                     const Limits& limits, int threads);

// The beam search under the pair tables when given (see Prepared::beam).
struct BeamLimits {
    int width = 1;
    const std::atomic<bool>* cancel = nullptr;
    Limits limits;
    std::uint64_t maxStates = 0;
    int fewerThan = 0;  // 0: any clear
};
Prepared::Beam beamSearch(const Problem& pr, const PairTables* pairs, const BeamLimits& limits);

// --- keys -----------------------------------------------------------------------------

// The keys of a path of canonical states as the game logs them, with the
// fewest selection keys over the whole clear.
std::string keysOfPath(const Problem& pr, const std::vector<Positions>& path);

}  // namespace solver::detail

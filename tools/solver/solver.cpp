// A* search for the fewest moves of a stage, over the game's own move rule.
//
// The search keeps one transposition table of 16-byte slots (the state's key,
// its depth and its parent in one slot, so a probe reads one cache line) and
// expands partially: a state is expanded at a bound f, only its children of
// that f are stored, and the state goes back to the open list at the f of its
// next-best child. Moves of different colours commute, so a position is
// reached along very many paths; iterative deepening without a table would
// walk each of them, which is why this is A* and not IDA*.
#include "tools/solver/solver.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <tuple>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#ifdef _WIN32
#include <malloc.h>
#endif

#include "rules/move_rule.h"
#include "rules/puzzle.h"

namespace solver {

namespace {

constexpr int PIECES = 2 * COLOURS;
constexpr int CELLS = 64;
constexpr int PAIRS = CELLS * CELLS;
constexpr int UNORDERED = CELLS * (CELLS - 1) / 2;  // 2016 pairs of distinct cells
constexpr std::uint8_t UNREACHABLE = 255;
constexpr int MAX_DEPTH = 250;  // moves; g is kept in one byte

// Playing cells are numbered 0..63, rows from the top, cells from the left.
constexpr int cellIndex(Cell c) { return (c.y - 1) * 8 + (c.x - 1); }
constexpr Cell cellAt(int index) {
    return {static_cast<std::int16_t>(index % 8 + 1), static_cast<std::int16_t>(index / 8 + 1)};
}
constexpr std::uint64_t bit(int cell) { return std::uint64_t{1} << cell; }

// Memory aligned to a large page; Windows' C library has no aligned_alloc.
void* allocateAligned(std::size_t alignment, std::size_t bytes) {
#ifdef _WIN32
    return _aligned_malloc(bytes, alignment);
#else
    return std::aligned_alloc(alignment, bytes);
#endif
}

void freeAligned(void* p) {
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

// The unordered pairs of distinct cells, numbered 0..2015.
struct PairNumbers {
    std::array<std::uint16_t, PAIRS> number{};
    std::array<std::array<std::uint8_t, 2>, UNORDERED> cells{};
    PairNumbers() {
        int n = 0;
        for (int a = 0; a < CELLS; ++a)
            for (int b = a + 1; b < CELLS; ++b, ++n) {
                number[a * CELLS + b] = number[b * CELLS + a] = static_cast<std::uint16_t>(n);
                cells[n] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)};
            }
    }
};
const PairNumbers& pairNumbers() {
    static const PairNumbers numbers;
    return numbers;
}
int pairOf(int a, int b) { return pairNumbers().number[a * CELLS + b]; }

// Slot 2(c-1) and 2(c-1)+1 hold the pieces of colour c; a canonical state keeps
// the lower cell in the first slot, so both orders of a colour's pair are one state.
using Positions = std::array<std::uint8_t, PIECES>;

void canonicalise(Positions& p, int colour) {
    const int s = 2 * (colour - 1);
    if (p[s] > p[s + 1]) std::swap(p[s], p[s + 1]);
}

// 72 bits: slots 0..9 in the word, slots 10 and 11 in the half word.
struct Key {
    std::uint64_t low = 0;
    std::uint16_t high = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

Key pack(const Positions& p) {
    Key k;
    for (int s = 0; s < 10; ++s) k.low |= static_cast<std::uint64_t>(p[s]) << (6 * s);
    k.high = static_cast<std::uint16_t>(p[10] | (p[11] << 6));
    return k;
}

Positions unpack(std::uint64_t low, std::uint16_t high) {
    Positions p{};
    for (int s = 0; s < 10; ++s) p[s] = static_cast<std::uint8_t>((low >> (6 * s)) & 63);
    p[10] = static_cast<std::uint8_t>(high & 63);
    p[11] = static_cast<std::uint8_t>(high >> 6);
    return p;
}

std::uint64_t hashKey(std::uint64_t low, std::uint16_t high) {
    std::uint64_t z = low ^ (static_cast<std::uint64_t>(high) * 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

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
    std::vector<PairMove> moves;                        // [controlled * 64 + partner][dir - 1]
    Positions start{};                                  // canonical
    Positions startReal{};                              // slot 2(c-1) + i - 1: piece (c, i)
    Selection selected;
};

const PairMove& pairMove(const Problem& pr, int controlled, int partner, int dir) {
    return pr.moves[(controlled * CELLS + partner) * 4 + (dir - 1)];
}

std::uint8_t colourDistance(const Problem& pr, int colour, int a, int b) {
    const std::vector<std::uint8_t>& t = pr.table[colour];
    return t.empty() ? 0 : t[a * CELLS + b];
}

BoardGrid boardWith(const BoardGrid& bare, const Positions& p) {
    BoardGrid board = bare;
    for (int s = 0; s < PIECES; ++s) {
        const Cell c = cellAt(p[s]);
        board[c.x][c.y] = static_cast<std::int16_t>(s / 2 + 1);
    }
    return board;
}

bool pairCoversGoals(const std::vector<int>& goals, int a, int b) {
    return std::all_of(goals.begin(), goals.end(), [&](int g) { return g == a || g == b; });
}

// Breadth-first distances to the goals over the pairs of one colour, walking
// the given successor function backwards.
template <typename Successors>
std::vector<std::uint8_t> pairDistances(const std::vector<int>& goals, const BoardGrid& bare, Successors successors) {
    std::vector<std::vector<int>> predecessors(PAIRS);
    std::vector<std::uint8_t> distance(PAIRS, UNREACHABLE);
    std::vector<int> frontier;
    for (int a = 0; a < CELLS; ++a) {
        const Cell ca = cellAt(a);
        if (bare[ca.x][ca.y] != CELL_EMPTY) continue;
        for (int b = 0; b < CELLS; ++b) {
            const Cell cb = cellAt(b);
            if (a == b || bare[cb.x][cb.y] != CELL_EMPTY) continue;
            successors(a, b, [&](int na, int nb) { predecessors[na * CELLS + nb].push_back(a * CELLS + b); });
            if (pairCoversGoals(goals, a, b)) {
                distance[a * CELLS + b] = 0;
                frontier.push_back(a * CELLS + b);
            }
        }
    }
    for (std::uint8_t d = 1; !frontier.empty() && d < UNREACHABLE; ++d) {
        std::vector<int> next;
        for (const int pair : frontier) {
            for (const int before : predecessors[pair]) {
                if (distance[before] != UNREACHABLE) continue;
                distance[before] = d;
                next.push_back(before);
            }
        }
        frontier.swap(next);
    }
    return distance;
}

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

// The pairs one move takes the pair (a, b) to on a board where both stand.
template <typename Emit>
void pairMoves(const BoardGrid& board, int a, int b, Emit emit) {
    forEachMove(board, cellAt(a), cellAt(b), [&](int k, int, const MovePlan& plan) {
        const int controlledTo = cellIndex(plan.controlledTo);
        const int partnerTo = cellIndex(plan.partnerTo);
        if (k == 0) emit(controlledTo, partnerTo);
        else emit(partnerTo, controlledTo);
    });
}

void placePair(BoardGrid& board, int a, int b, std::int16_t code) {
    const Cell ca = cellAt(a);
    const Cell cb = cellAt(b);
    board[ca.x][ca.y] = code;
    board[cb.x][cb.y] = code;
}

Problem makeProblem(const StageLayout& layout, Selection selected) {
    Problem pr;
    pr.layout = layout;
    pr.selected = selected;
    pr.bare = pr.layout.board;
    for (int x = 1; x <= 8; ++x) {
        for (int y = 1; y <= 8; ++y) {
            if (pr.bare[x][y] != CELL_OBSTACLE) pr.bare[x][y] = CELL_EMPTY;
            const Cell cell{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
            if (pr.bare[x][y] == CELL_EMPTY) pr.freeCells |= bit(cellIndex(cell));
            if (const int g = pr.layout.goalGrid[x][y]) pr.goals[g].push_back(cellIndex(cell));
        }
    }
    for (int c = 1; c <= COLOURS; ++c) {
        pr.startReal[2 * (c - 1)] = static_cast<std::uint8_t>(cellIndex(pr.layout.piecePos[c][1]));
        pr.startReal[2 * (c - 1) + 1] = static_cast<std::uint8_t>(cellIndex(pr.layout.piecePos[c][2]));
    }
    pr.start = pr.startReal;
    for (int c = 1; c <= COLOURS; ++c) canonicalise(pr.start, c);
    return pr;
}

// Verdicts that need no search; empty when the stage may be clearable.
std::string obviousFault(const Problem& pr) {
    int goalCells = 0;
    for (int x = 1; x <= 8; ++x) {
        for (int y = 1; y <= 8; ++y) {
            if (!pr.layout.goalGrid[x][y]) continue;
            ++goalCells;
            if (pr.layout.board[x][y] == CELL_OBSTACLE) {
                return "the goal at " + std::to_string(x) + "," + std::to_string(y) + " lies under an obstacle";
            }
        }
    }
    if (goalCells < pr.layout.goalTotal) {
        return std::to_string(pr.layout.goalTotal) + " goals share " + std::to_string(goalCells) +
               " cells: a shared goal cell can never count twice";
    }
    return {};
}

// The move of every pair on every free cell, from the game's rule.
void buildMoves(Problem& pr) {
    pr.moves.assign(static_cast<std::size_t>(PAIRS) * 4, PairMove{});
    BoardGrid board = pr.bare;
    for (int a = 0; a < CELLS; ++a) {
        if (!(pr.freeCells & bit(a))) continue;
        for (int b = 0; b < CELLS; ++b) {
            if (a == b || !(pr.freeCells & bit(b))) continue;
            placePair(board, a, b, 1);
            for (int dir = DIR_UP; dir <= DIR_LEFT; ++dir) {
                if (!firstCellFree(board, cellAt(a), dir)) continue;
                const MovePlan plan = planMove(board, cellAt(a), cellAt(b), dir);
                if (plan.refused) continue;
                PairMove& m = pr.moves[(a * CELLS + b) * 4 + (dir - 1)];
                m.to = static_cast<std::uint8_t>(cellIndex(plan.controlledTo));
                m.partnerTo = static_cast<std::uint8_t>(cellIndex(plan.partnerTo));
            }
            placePair(board, a, b, CELL_EMPTY);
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

// Every pair one move of its own takes (a, b) to, with the partner held back
// by some other piece where it would step: emit(first, second) in slot order.
template <typename Emit>
void relaxedMoves(const Problem& pr, int a, int b, Emit emit) {
    for (int k = 0; k < 2; ++k) {
        const int controlled = k == 0 ? a : b;
        const int partner = k == 0 ? b : a;
        for (int dir = DIR_UP; dir <= DIR_LEFT; ++dir) {
            const PairMove& m = pairMove(pr, controlled, partner, dir);
            if (m.to == UNREACHABLE) continue;
            if (k == 0) emit(m.to, m.partnerTo);
            else emit(m.partnerTo, m.to);
            if (m.partnerTo == partner) continue;
            if (k == 0) emit(m.to, partner);
            else emit(partner, m.to);
        }
    }
}

// --- the pair tables ----------------------------------------------------------
//
// For two colours A and B, the fewest moves that bring both onto their goals
// when only these four pieces stand on the board and any piece of the other
// colours may be wherever it would hold a partner back. A move of the real game
// is a move of at most one pair's colours, so the sum over three disjoint pairs
// never overestimates; the bound is the best of the 15 ways to split the six
// colours into pairs.
//
// The tables are built by a breadth-first search backwards from the goals over
// the 2016 x 2016 placements of the two pairs, held as bit rows: row i (the
// pair A stands on) holds one bit per pair j that B stands on. A move of A with
// B standing still is a move of A's pair graph that needs only the cells it
// enters to be free of B, so one move of A takes a whole row to its
// predecessor row at once, masked by the placements of B that are still
// possible; B's moves are the same on the transposed rows.

constexpr int ROW_WORDS = 32;  // 2048 bits; bits 2016..2047 stay clear
using Row = std::array<std::uint64_t, ROW_WORDS>;
using Rows = std::vector<Row>;

bool rowEmpty(const Row& r) {
    std::uint64_t any = 0;
    for (const std::uint64_t w : r) any |= w;
    return any == 0;
}

// For each pair of cells, the pairs one relaxed move comes from, in one list.
struct PairGraph {
    std::vector<std::uint32_t> start;  // UNORDERED + 1
    std::vector<std::uint16_t> before;
};

PairGraph reverseGraph(const Problem& pr) {
    std::vector<std::vector<std::uint16_t>> lists(UNORDERED);
    for (int i = 0; i < UNORDERED; ++i) {
        const auto [a, b] = pairNumbers().cells[i];
        if (!(pr.freeCells & bit(a)) || !(pr.freeCells & bit(b))) continue;
        relaxedMoves(pr, a, b, [&](int na, int nb) {
            std::vector<std::uint16_t>& l = lists[pairOf(na, nb)];
            if (std::find(l.begin(), l.end(), i) == l.end()) l.push_back(static_cast<std::uint16_t>(i));
        });
    }
    PairGraph g;
    g.start.reserve(UNORDERED + 1);
    for (const auto& l : lists) {
        g.start.push_back(static_cast<std::uint32_t>(g.before.size()));
        g.before.insert(g.before.end(), l.begin(), l.end());
    }
    g.start.push_back(static_cast<std::uint32_t>(g.before.size()));
    return g;
}

// The colour tables: breadth-first backwards from the goals over the pair graph.
void buildColourTables(Problem& pr, const PairGraph& graph) {
    const auto& cells = pairNumbers().cells;
    for (int c = 1; c <= COLOURS; ++c) {
        if (pr.goals[c].empty()) continue;
        std::vector<std::uint8_t> distance(UNORDERED, UNREACHABLE);
        std::vector<std::uint16_t> frontier;
        for (int i = 0; i < UNORDERED; ++i) {
            const auto [a, b] = cells[i];
            if ((pr.freeCells & bit(a)) && (pr.freeCells & bit(b)) && pairCoversGoals(pr.goals[c], a, b)) {
                distance[i] = 0;
                frontier.push_back(static_cast<std::uint16_t>(i));
            }
        }
        std::vector<std::uint16_t> next;
        for (int d = 1; !frontier.empty() && d < UNREACHABLE; ++d) {
            next.clear();
            for (const std::uint16_t i : frontier)
                for (std::uint32_t e = graph.start[i]; e < graph.start[i + 1]; ++e) {
                    const std::uint16_t before = graph.before[e];
                    if (distance[before] != UNREACHABLE) continue;
                    distance[before] = static_cast<std::uint8_t>(d);
                    next.push_back(before);
                }
            frontier.swap(next);
        }
        std::vector<std::uint8_t>& table = pr.table[c];
        table.assign(PAIRS, UNREACHABLE);
        for (int i = 0; i < UNORDERED; ++i) {
            const auto [a, b] = cells[i];
            table[a * CELLS + b] = table[b * CELLS + a] = distance[i];
        }
    }
}

template <typename Visit>
void forEachBit(const Row& r, Visit visit) {
    for (int w = 0; w < ROW_WORDS; ++w) {
        for (std::uint64_t x = r[w]; x; x &= x - 1) visit(w * 64 + __builtin_ctzll(x));
    }
}

int nonZeroWords(const Rows& rows) {
    int n = 0;
    for (const Row& r : rows)
        for (const std::uint64_t w : r) n += w != 0;
    return n;
}

// Bit j of row i becomes bit i of row j: bit by bit when few are set, else
// by blocks of 64 x 64 bits.
void transposeRows(const Rows& from, Rows& to) {
    if (nonZeroWords(from) < UNORDERED * ROW_WORDS / 8) {
        for (Row& r : to) r.fill(0);
        for (int i = 0; i < UNORDERED; ++i) forEachBit(from[i], [&](int j) { to[j][i >> 6] |= bit(i & 63); });
        return;
    }
    std::array<std::uint64_t, 64> block;
    for (int bi = 0; bi < ROW_WORDS; ++bi)
        for (int bj = 0; bj < ROW_WORDS; ++bj) {
            std::uint64_t any = 0;
            for (int r = 0; r < 64; ++r) {
                const int i = bi * 64 + r;
                block[r] = i < UNORDERED ? from[i][bj] : 0;
                any |= block[r];
            }
            if (any) {
                std::uint64_t m = 0x00000000FFFFFFFFULL;
                for (int j = 32; j != 0; j >>= 1, m ^= (m << j))
                    for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
                        const std::uint64_t t = ((block[k] >> j) ^ block[k | j]) & m;
                        block[k] ^= t << j;
                        block[k | j] ^= t;
                    }
            }
            for (int r = 0; r < 64; ++r) {
                const int j = bj * 64 + r;
                if (j < UNORDERED) to[j][bi] = block[r];
            }
        }
}

// One backward step of the rows' own colour: every placement one move before
// a frontier placement.
void stepBack(const PairGraph& graph, const Rows& frontier, Rows& out) {
    for (int i = 0; i < UNORDERED; ++i) {
        if (rowEmpty(frontier[i])) continue;
        const Row& f = frontier[i];
        for (std::uint32_t e = graph.start[i]; e < graph.start[i + 1]; ++e) {
            Row& o = out[graph.before[e]];
            for (int w = 0; w < ROW_WORDS; ++w) o[w] |= f[w];
        }
    }
}

struct PairTables {
    // distance[b][a][pair of a * 2016 + pair of b], for every two colours a < b:
    // one table a pair of colours, held once.
    std::array<std::array<std::uint8_t*, COLOURS + 1>, COLOURS + 1> distance{};
    PageArray<std::uint8_t> memory;  // all fifteen
    // The fewest moves of colours c and o from the pairs pc and po.
    std::uint8_t at(int c, int o, int pc, int po) const {
        return c < o ? distance[o][c][pc * UNORDERED + po] : distance[c][o][po * UNORDERED + pc];
    }
};

// The table of colours a and b.
void buildPairTable(const Problem& pr, const PairGraph& graph, const std::array<Row, CELLS>& without,
                    const std::array<Row, COLOURS + 1>& covering, int a, int b, PairTables& tables) {
    const auto& cells = pairNumbers().cells;
    // The placements of b that leave room for a on pair i.
    auto possible = [&](int i) {
        Row r{};
        const auto [x, y] = cells[i];
        if (!(pr.freeCells & bit(x)) || !(pr.freeCells & bit(y))) return r;
        for (int w = 0; w < ROW_WORDS; ++w) r[w] = without[x][w] & without[y][w];
        return r;
    };
    std::uint8_t* const ba = tables.distance[b][a];  // [pair of a][pair of b]
    Rows visited(UNORDERED), frontier(UNORDERED), next(UNORDERED), turned(UNORDERED), turnedNext(UNORDERED);
    bool any = false;
    for (int i = 0; i < UNORDERED; ++i) {
        const auto [x, y] = cells[i];
        if (!pairCoversGoals(pr.goals[a], x, y)) continue;
        const Row p = possible(i);
        for (int w = 0; w < ROW_WORDS; ++w) frontier[i][w] = p[w] & covering[b][w];
        visited[i] = frontier[i];
        forEachBit(frontier[i], [&](int j) { ba[i * UNORDERED + j] = 0; });
        any = any || !rowEmpty(frontier[i]);
    }
    for (int d = 1; any && d < UNREACHABLE; ++d) {
        for (Row& r : next) r.fill(0);
        stepBack(graph, frontier, next);
        transposeRows(frontier, turned);
        for (Row& r : turnedNext) r.fill(0);
        stepBack(graph, turned, turnedNext);
        transposeRows(turnedNext, turned);
        any = false;
        for (int i = 0; i < UNORDERED; ++i) {
            const Row p = possible(i);
            Row& n = next[i];
            for (int w = 0; w < ROW_WORDS; ++w) {
                n[w] = (n[w] | turned[i][w]) & p[w] & ~visited[i][w];
                visited[i][w] |= n[w];
            }
            if (rowEmpty(n)) continue;
            any = true;
            forEachBit(n, [&](int j) { ba[i * UNORDERED + j] = static_cast<std::uint8_t>(d); });
        }
        frontier.swap(next);
    }
}

// Null when `cancel` was set before the fifteen were built.
std::unique_ptr<PairTables> buildPairTables(const Problem& pr, const PairGraph& graph, int threads,
                                            const std::atomic<bool>* cancel = nullptr) {
    auto tables = std::make_unique<PairTables>();
    constexpr std::size_t TABLE = static_cast<std::size_t>(UNORDERED) * UNORDERED;
    tables->memory = PageArray<std::uint8_t>(TABLE * COLOURS * (COLOURS - 1) / 2, UNREACHABLE);
    std::size_t next = 0;
    for (int b = 1; b <= COLOURS; ++b)
        for (int a = 1; a < b; ++a) tables->distance[b][a] = tables->memory.data() + TABLE * next++;
    const auto& cells = pairNumbers().cells;
    std::array<Row, CELLS> without{};
    for (int c = 0; c < CELLS; ++c)
        for (int j = 0; j < UNORDERED; ++j) {
            const auto [x, y] = cells[j];
            if (x != c && y != c && (pr.freeCells & bit(x)) && (pr.freeCells & bit(y))) without[c][j >> 6] |= bit(j & 63);
        }
    std::array<Row, COLOURS + 1> covering{};
    for (int c = 1; c <= COLOURS; ++c)
        for (int j = 0; j < UNORDERED; ++j)
            if (pairCoversGoals(pr.goals[c], cells[j][0], cells[j][1])) covering[c][j >> 6] |= bit(j & 63);
    // The fifteen tables are apart in memory: each thread builds the next one not yet taken.
    std::vector<std::pair<int, int>> colourPairs;
    for (int a = 1; a <= COLOURS; ++a)
        for (int b = a + 1; b <= COLOURS; ++b) colourPairs.emplace_back(a, b);
    std::atomic<std::size_t> taken{0};
    auto build = [&] {
        for (std::size_t i; (i = taken.fetch_add(1)) < colourPairs.size();) {
            if (cancel && cancel->load(std::memory_order_relaxed)) return;
            buildPairTable(pr, graph, without, covering, colourPairs[i].first, colourPairs[i].second, *tables);
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < std::min<int>(threads, static_cast<int>(colourPairs.size())); ++t) helpers.emplace_back(build);
    build();
    for (std::thread& t : helpers) t.join();
    if (cancel && cancel->load()) return nullptr;
    return tables;
}

// --- the lower bounds -----------------------------------------------------------

// The sum of the colour tables. prepare() is called once per expanded state;
// child() gives the bound after a move of colour c to the pair (x, y), or -1
// when that state can never be cleared.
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
    void prepare(const Positions& p, int h) {
        for (int c = 1; c <= COLOURS; ++c) rest_[c] = h - colourDistance(pr_, c, p[2 * (c - 1)], p[2 * (c - 1) + 1]);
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

// The best split of the six colours into pairs, over the pair tables.
class PairBound {
public:
    PairBound(const Problem& pr, const PairTables& t) : pr_(pr), t_(t) {}
    int full(const Positions& p) const {
        std::array<int, COLOURS + 1> pair{};
        for (int c = 1; c <= COLOURS; ++c) pair[c] = pairOf(p[2 * (c - 1)], p[2 * (c - 1) + 1]);
        Values v;
        if (!values(pair, v)) return -1;
        int best = 0;
        for (int o = 2; o <= COLOURS; ++o) best = std::max(best, v[1][o] + rest(v, 1, o));
        return best;
    }
    // The sum of the colour tables: never above the pair bound.
    int quick(int c, int x, int y) const {
        const int d = colourDistance(pr_, c, x, y);
        return d == UNREACHABLE ? -1 : colourRest_[c] + d;
    }
    void prepare(const Positions& p, int) {
        int sum = 0;
        for (int c = 1; c <= COLOURS; ++c) sum += colourDistance(pr_, c, p[2 * (c - 1)], p[2 * (c - 1) + 1]);
        for (int c = 1; c <= COLOURS; ++c) colourRest_[c] = sum - colourDistance(pr_, c, p[2 * (c - 1)], p[2 * (c - 1) + 1]);
        for (int c = 1; c <= COLOURS; ++c) pair_[c] = pairOf(p[2 * (c - 1)], p[2 * (c - 1) + 1]);
        values(pair_, v_);
        for (int c = 1; c <= COLOURS; ++c)
            for (int o = c + 1; o <= COLOURS; ++o) rest_[c][o] = rest_[o][c] = rest(v_, c, o);
        // For each colour, the partner of its best split first: a move that
        // does not bring that pair nearer leaves the child above the bound.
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
    // Past `enough` the value is only a lower bound: the search needs no more
    // than to know that the child lies above its current bound.
    int child(int c, int x, int y, int enough) const {
        const int moved = pairOf(x, y);
        int best = 0;
        for (const int o : order_[c]) {
            const int d = t_.at(c, o, moved, pair_[o]);
            if (d == UNREACHABLE) return -1;
            best = std::max(best, d + rest_[c][o]);
            if (best > enough) return best;
        }
        return best;
    }

private:
    using Values = std::array<std::array<int, COLOURS + 1>, COLOURS + 1>;
    bool values(const std::array<int, COLOURS + 1>& pair, Values& v) const {
        for (int c = 1; c <= COLOURS; ++c)
            for (int o = c + 1; o <= COLOURS; ++o) {
                const int d = t_.at(c, o, pair[c], pair[o]);
                if (d == UNREACHABLE) return false;
                v[c][o] = v[o][c] = d;
            }
        return true;
    }
    // The best split of the four colours other than c and o into two pairs.
    static int rest(const Values& v, int c, int o) {
        const auto& r = others()[c][o];
        return std::max({v[r[0]][r[1]] + v[r[2]][r[3]], v[r[0]][r[2]] + v[r[1]][r[3]],
                         v[r[0]][r[3]] + v[r[1]][r[2]]});
    }
    // For every two colours, the four others in order.
    using Others = std::array<std::array<std::array<std::uint8_t, 4>, COLOURS + 1>, COLOURS + 1>;
    static const Others& others() {
        static const Others table = [] {
            Others t{};
            for (int c = 1; c <= COLOURS; ++c)
                for (int o = 1; o <= COLOURS; ++o) {
                    int n = 0;
                    for (int k = 1; k <= COLOURS; ++k)
                        if (k != c && k != o && n < 4) t[c][o][n++] = static_cast<std::uint8_t>(k);
                }
            return t;
        }();
        return table;
    }
    const Problem& pr_;
    const PairTables& t_;
    std::array<int, COLOURS + 1> pair_{};
    std::array<int, COLOURS + 1> colourRest_{};
    Values v_{};
    std::array<std::array<int, COLOURS + 1>, COLOURS + 1> rest_{};
    std::array<std::array<std::uint8_t, COLOURS - 1>, COLOURS + 1> order_{};
};

// --- the search -----------------------------------------------------------
//
// The search goes bound by bound: every state whose f is below the bound
// being worked has been expanded, so the first clear found on the bound is a
// fewest-moves clear, whichever thread finds it. With a consistent bound a
// state is first stored with its fewest moves from the start: a shorter way to
// it would have been walked on a lower bound. So a stored state is never
// reopened, and the threads share one table of states that only ever grows.

constexpr std::uint32_t NO_NODE = std::numeric_limits<std::uint32_t>::max();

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

enum class Ended { Cleared, Exhausted, Full, OutOfTime, OverBudget, Cancelled };

struct Search {
    Ended ended = Ended::Exhausted;
    int bound = -1;               // the last bound worked: no clear has fewer moves
    std::vector<Positions> path;  // canonical states from the start to the clear
    std::uint64_t expanded = 0;
    std::uint64_t stored = 0;
};

using Clock = std::chrono::steady_clock;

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
void workOnBound(const Problem& pr, Bound& bound, SharedSearch& sh, int part, int f) {
    SharedSearch::Worker& me = sh.workers[static_cast<std::size_t>(part)];
    std::uint64_t expanded = 0;
    std::uint64_t quota = 0;  // states this thread may still add, counted in sh.stored already
    constexpr std::size_t CHUNK = 16;
    auto account = [&] {
        sh.expanded.fetch_add(expanded, std::memory_order_relaxed);
        expanded = 0;
    };
    while (true) {
        if (sh.growRequested.load(std::memory_order_acquire)) {
            account();
            sh.grow(part);
            continue;
        }
        if (sh.stop.load(std::memory_order_acquire)) break;
        // A state to expand: the deepest of the own list, else a few from the
        // pool (the pool's first comes off the list first), else another's.
        std::uint32_t current = NO_NODE;
        if (!me.open.pop(current)) {
            const std::size_t from = sh.taken.fetch_add(CHUNK, std::memory_order_relaxed);
            if (from < sh.pool.size()) {
                for (std::size_t i = std::min(sh.pool.size(), from + CHUNK); i-- > from;)
                    me.open.push(static_cast<int>(sh.pool[i].g), sh.pool[i].node);
                continue;
            }
            account();
            if (!waitForWork(sh, part)) break;
            continue;
        }
        if (!sh.roomFor(static_cast<std::uint64_t>(sh.threads) * (64 + 2 * PIECES * 4))) {
            // Put the state back, and grow the table with every other thread.
            me.open.push(gOf(sh.table.meta(current)), current);
            account();
            bool expected = false;
            sh.growRequested.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
            continue;
        }
        if ((++expanded & 1023) == 0) {
            account();
            if (sh.timed && Clock::now() > sh.deadline) sh.finish(Ended::OutOfTime);
            if (sh.budget && sh.expanded.load(std::memory_order_relaxed) >= sh.budget) sh.finish(Ended::OverBudget);
            if (sh.options.cancel && sh.options.cancel->load(std::memory_order_relaxed)) sh.finish(Ended::Cancelled);
        }
        const std::uint64_t nodeMeta = sh.table.meta(current);
        const std::uint64_t nodeLow = sh.table.low(current);
        const std::uint16_t nodeHigh = highOf(nodeMeta);
        const int g = gOf(nodeMeta);
        const int h = hOf(nodeMeta);
        if (g + 1 > MAX_DEPTH) continue;
        const Positions p = unpack(nodeLow, nodeHigh);
        bound.prepare(p, h);
        std::uint64_t occupied = 0;
        for (const std::uint8_t cell : p) occupied |= bit(cell);
        const int childG = g + 1;
        int nextF = std::numeric_limits<int>::max();
        // The children on the current bound, gathered first so that their
        // slots can be fetched while the next ones are worked out.
        struct Child {
            std::uint64_t low;
            std::uint64_t hash;
            std::uint64_t meta;
        };
        std::array<Child, PIECES * 4> children;
        int count = 0;
        for (int c = 1; c <= COLOURS; ++c) {
            const int s = 2 * (c - 1);
            const int a = p[s];
            const int b = p[s + 1];
            const std::uint64_t others = occupied & ~(bit(a) | bit(b));
            // The key without colour c's slots.
            const int shiftA = s < 10 ? 6 * s : 0;
            std::uint64_t lowRest = nodeLow;
            std::uint16_t highRest = nodeHigh;
            if (s < 10) lowRest &= ~(std::uint64_t{4095} << shiftA);
            else highRest = 0;
            gameMoves(pr, a, b, others, [&](int x, int y) {
                // A cheap bound first: a child above the current bound
                // needs no more than a bound on its f for the re-queue.
                const int quickH = bound.quick(c, x, y);
                if (quickH < 0) return true;
                if (childG + quickH > f) {
                    nextF = std::min(nextF, childG + quickH);
                    return true;
                }
                const int childH = bound.child(c, x, y, f - childG);
                if (childH < 0) return true;
                const int childF = childG + childH;
                if (childF < f) return true;  // stored when this state was expanded at that bound
                if (childF > f) {
                    nextF = std::min(nextF, childF);
                    return true;
                }
                Child& ch = children[count++];
                const std::uint64_t pair = static_cast<std::uint64_t>(x | (y << 6));
                ch.low = s < 10 ? lowRest | (pair << shiftA) : lowRest;
                const std::uint16_t high = s < 10 ? highRest : static_cast<std::uint16_t>(pair);
                ch.hash = hashKey(ch.low, high);
                ch.meta = metaOf(high, childG, childH, current);
                sh.table.prefetch(ch.hash);
                return true;
            });
        }
        for (int i = 0; i < count; ++i) {
            const Child& ch = children[i];
            if (quota == 0 && (quota = sh.reserve(64)) == 0) {
                sh.finish(Ended::Full);
                break;
            }
            const StateTable::Found found = sh.table.insert(ch.low, ch.meta, ch.hash);
            if (!found.added) continue;  // already stored, with no more moves than this way
            --quota;
            // Nothing still open can beat a clear at the current bound.
            if (hOf(ch.meta) == 0) {
                std::uint32_t none = NO_NODE;
                sh.goal.compare_exchange_strong(none, found.slot);
                sh.finish(Ended::Cleared);
                break;
            }
            me.open.push(childG, found.slot);
        }
        if (nextF < sh.beyond) me.putBack(nextF, g, current);
    }
    account();
    sh.stored.fetch_sub(quota);
    // A thread still at work may yet ask for a larger table: stay for it
    // until every thread is done.
    sh.left.fetch_add(1);
    Backoff wait;
    while (sh.left.load() < sh.threads) {
        if (sh.growRequested.load(std::memory_order_acquire)) sh.grow(part);
        else wait.pause();
    }
}

// A* from the start, by `threads` threads. budget: the expansions after which
// the search stops (OverBudget); 0 for none.
template <typename Bound>
Search search(const Problem& pr, const Bound& bound, const Options& options, Clock::time_point deadline, bool timed,
              std::uint64_t budget, int threads) {
    Search out;
    // A search under the pair tables runs long: room for millions of states
    // from the start spares the table the early rounds of growing.
    // A small cap needs no more than the table that holds it at 7/8 full.
    int slotsLog = std::is_same_v<Bound, PairBound> ? 22 : 16;
    while (slotsLog > 16 && 7 * (std::uint64_t{1} << (slotsLog - 1)) / 8 >= options.maxStates) --slotsLog;
    SharedSearch sh(threads, slotsLog, options, deadline, timed, budget);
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
        std::vector<std::thread> helpers;
        SpinBarrier bounds(threads);
        // Thread 0 sets up each bound; all work on it; then the next.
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
                workOnBound(pr, local, sh, part, f);
                bounds.arriveAndWait();
            }
        };
        for (int t = 1; t < threads; ++t) helpers.emplace_back(run, t);
        run(0);
        for (std::thread& t : helpers) t.join();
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

// --- turning the path into keys ---------------------------------------------

constexpr char KEY_SPACE = LOGGED_NEXT_COLOUR;
constexpr char KEY_RETURN = LOGGED_OTHER_PIECE;

// Space walks (1,1), (2,1) .. (6,1), (1,2) .. (6,2): one step of a ring of twelve;
// Return is six steps of the same ring.
int ringPlace(int colour, int index) { return (colour - 1) + 6 * (index - 1); }

// Real pieces keep their index through the moves, as the game's piecePos does;
// the search's states do not, so the keys are worked out again on the way
// along the path, choosing at each move which piece to steer so that the
// selection keys of the whole clear are fewest.
std::string keysOfPath(const Problem& pr, const std::vector<Positions>& path) {
    struct Entry {
        Positions real;  // slot 2(c-1) + i - 1: piece (c, i)
        int ring;        // controlled piece's place on the selection ring
        int cost;
        int previous;
        std::string keys;  // the keys of the step into this entry
    };
    std::vector<std::vector<Entry>> layers(1);
    layers[0].push_back({pr.startReal, ringPlace(pr.selected.colour, pr.selected.index), 0, -1, {}});
    for (std::size_t step = 1; step < path.size(); ++step) {
        std::map<std::tuple<std::uint64_t, std::uint16_t, int>, std::size_t> seen;
        std::vector<Entry> next;
        const std::vector<Entry>& layer = layers.back();
        for (std::size_t e = 0; e < layer.size(); ++e) {
            const Entry& from = layer[e];
            const BoardGrid board = boardWith(pr.bare, from.real);
            for (int c = 1; c <= COLOURS; ++c) {
                const int s = 2 * (c - 1);
                const Cell first = cellAt(from.real[s]);
                const Cell second = cellAt(from.real[s + 1]);
                forEachMove(board, first, second, [&](int k, int dir, const MovePlan& plan) {
                    Positions moved = from.real;
                    moved[s + k] = static_cast<std::uint8_t>(cellIndex(plan.controlledTo));
                    moved[s + 1 - k] = static_cast<std::uint8_t>(cellIndex(plan.partnerTo));
                    Positions canonical = moved;
                    for (int other = 1; other <= COLOURS; ++other) canonicalise(canonical, other);
                    if (canonical != path[step]) return;
                    const int ring = ringPlace(c, k + 1);
                    const std::string keys =
                        selectionKeys(from.ring % 6 + 1, from.ring / 6 + 1, c, k + 1) + directionCode(dir);
                    const int cost = from.cost + static_cast<int>(keys.size());
                    const Key packed = pack(moved);
                    const auto id = std::make_tuple(packed.low, packed.high, ring);
                    const auto found = seen.find(id);
                    if (found == seen.end()) {
                        seen.emplace(id, next.size());
                        next.push_back({moved, ring, cost, static_cast<int>(e), keys});
                    } else if (cost < next[found->second].cost) {
                        next[found->second] = {moved, ring, cost, static_cast<int>(e), keys};
                    }
                });
            }
        }
        layers.push_back(std::move(next));
    }
    int best = 0;
    for (std::size_t e = 1; e < layers.back().size(); ++e) {
        if (layers.back()[e].cost < layers.back()[best].cost) best = static_cast<int>(e);
    }
    std::vector<std::string> parts;
    for (std::size_t l = layers.size(); l-- > 1;) {
        parts.push_back(layers[l][best].keys);
        best = layers[l][best].previous;
    }
    std::string keys;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) keys += *it;
    return keys;
}

// --- the beam search ----------------------------------------------------------
//
// Depth by depth: the children of the states kept at the last depth, leaving
// out those kept at an earlier one, and of them the `width` that the bound
// puts nearest a clear. Its first clear is seldom much longer than the
// fewest, and it takes a small part of the time and memory of the A* search,
// but nothing proves it fewest.

// A set of keys, by open addressing: no state's key is all zero (two pieces
// never share a cell), so a zero slot is free.
class KeySet {
public:
    void reset(std::size_t expected) {
        std::size_t size = 1024;
        while (size < 2 * expected) size *= 2;
        if (slots_.size() != size) slots_.assign(size, Key{});
        else std::fill(slots_.begin(), slots_.end(), Key{});
        count_ = 0;
    }
    bool contains(const Key& k, std::uint64_t hash) const {
        for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == k) return true;
            if (slots_[i] == Key{}) return false;
        }
    }
    // False when the key was there already.
    bool insert(const Key& k, std::uint64_t hash) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == k) return false;
            if (slots_[i] == Key{}) {
                slots_[i] = k;
                ++count_;
                return true;
            }
        }
    }
    std::size_t size() const { return count_; }

private:
    void grow() {
        std::vector<Key> old(slots_.size() * 2, Key{});
        old.swap(slots_);
        count_ = 0;
        for (const Key& k : old)
            if (!(k == Key{})) insert(k, hashKey(k.low, k.high));
    }
    std::vector<Key> slots_ = std::vector<Key>(1024);
    std::size_t count_ = 0;
};

constexpr int BEAM_PLATEAU = 30;  // depths

template <typename Bound>
Prepared::Beam beamSearch(const Problem& pr, Bound bound, int width, const std::atomic<bool>* cancel,
                          Clock::time_point deadline, bool timed, std::uint64_t maxStates) {
    Prepared::Beam out;
    struct Node {
        Key key;
        std::uint32_t parent;
        std::uint8_t h;
    };
    const int h0 = bound.full(pr.start);
    if (h0 < 0) return out;
    std::vector<std::vector<Node>> layers(1);
    layers[0].push_back({pack(pr.start), NO_NODE, static_cast<std::uint8_t>(h0)});
    auto clearAt = [&](std::uint32_t last) {
        std::vector<Positions> path;
        for (std::size_t l = layers.size(); l-- > 0;) {
            const Node& n = layers[l][last];
            path.push_back(unpack(n.key.low, n.key.high));
            last = n.parent;
        }
        std::reverse(path.begin(), path.end());
        out.moves = static_cast<int>(path.size()) - 1;
        out.keys = keysOfPath(pr, path);
    };
    if (h0 == 0) {
        clearAt(0);
        return out;
    }
    KeySet kept;
    kept.insert(layers[0][0].key, hashKey(layers[0][0].key.low, layers[0][0].key.high));
    struct Candidate {
        Key key;
        std::uint64_t order;  // ties are broken by the key's hash: the beam keeps a spread of them
        std::uint32_t parent;
        std::uint8_t h;
        bool operator<(const Candidate& o) const { return h != o.h ? h < o.h : order < o.order; }
    };
    std::vector<Candidate> candidates;
    KeySet children;
    out.statesKept = 1;
    // The lowest bound the beam has reached, and when: a beam that wanders
    // on above it for long has lost its way, mostly among states that need a
    // holder the bound does not see, and a wider one may not.
    int lowest = h0;
    int lowestAt = 0;
    for (int depth = 1; depth <= MAX_DEPTH && depth - lowestAt <= BEAM_PLATEAU; ++depth) {
        const std::vector<Node>& layer = layers.back();
        candidates.clear();
        children.reset(layer.size() * 16);
        // Once `width` children have a bound of at most `worst`, no child
        // above it will be kept: it is left out before it is looked up.
        std::array<std::uint32_t, MAX_DEPTH + 2> atBound{};
        int worst = MAX_DEPTH + 1;
        std::uint32_t withinWorst = 0;
        int layerLowest = MAX_DEPTH + 1;
        for (std::uint32_t i = 0; i < layer.size(); ++i) {
            if ((i & 63) == 0 && ((cancel && cancel->load(std::memory_order_relaxed)) ||
                                  (timed && Clock::now() > deadline))) {
                out.stopped = true;
                return out;
            }
            const Positions p = unpack(layer[i].key.low, layer[i].key.high);
            bound.prepare(p, layer[i].h);
            std::uint64_t occupied = 0;
            for (const std::uint8_t cell : p) occupied |= bit(cell);
            for (int c = 1; c <= COLOURS; ++c) {
                const int s = 2 * (c - 1);
                const int a = p[s];
                const int b = p[s + 1];
                const std::uint64_t others = occupied & ~(bit(a) | bit(b));
                const bool goOn = gameMoves(pr, a, b, others, [&](int x, int y) {
                    const int h = bound.child(c, x, y, MAX_DEPTH);
                    if (h < 0 || h > worst) return true;
                    Positions q = p;
                    q[s] = static_cast<std::uint8_t>(x);
                    q[s + 1] = static_cast<std::uint8_t>(y);
                    const Key key = pack(q);
                    const std::uint64_t hash = hashKey(key.low, key.high);
                    if (kept.contains(key, hash) || !children.insert(key, hash)) return true;
                    candidates.push_back({key, hash, i, static_cast<std::uint8_t>(h)});
                    if (h == 0) {
                        layers.push_back({{key, i, 0}});
                        return false;
                    }
                    ++atBound[h];
                    ++withinWorst;
                    layerLowest = std::min(layerLowest, h);
                    while (worst > 0 && withinWorst - atBound[worst] >= static_cast<std::uint32_t>(width))
                        withinWorst -= atBound[worst--];
                    return true;
                });
                if (!goOn) {
                    clearAt(0);
                    return out;
                }
            }
        }
        if (candidates.empty()) return out;  // every state kept is a dead end
        const std::size_t keep = std::min(candidates.size(), static_cast<std::size_t>(width));
        std::nth_element(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(keep) - 1,
                         candidates.end());
        std::vector<Node> next;
        next.reserve(keep);
        for (std::size_t j = 0; j < keep; ++j) {
            next.push_back({candidates[j].key, candidates[j].parent, candidates[j].h});
            kept.insert(candidates[j].key, candidates[j].order);
        }
        layers.push_back(std::move(next));
        out.statesKept += keep;
        if (layerLowest < lowest) {
            lowest = layerLowest;
            lowestAt = depth;
        }
        if (out.statesKept >= maxStates) return out;
    }
    return out;
}

}  // namespace

const char* outcomeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Solved: return "solved";
    case Outcome::Unsolvable: return "unsolvable";
    default: return "gave up";
    }
}

std::string selectionKeys(int fromColour, int fromIndex, int toColour, int toIndex) {
    const int steps = (ringPlace(toColour, toIndex) - ringPlace(fromColour, fromIndex) + 12) % 12;
    const int withReturn = (steps + 6) % 12;  // spaces left after one Return
    std::string keys;
    if (1 + withReturn < steps) {
        keys.push_back(KEY_RETURN);
        keys.append(static_cast<std::size_t>(withReturn), KEY_SPACE);
    } else {
        keys.append(static_cast<std::size_t>(steps), KEY_SPACE);
    }
    return keys;
}

int threadCount(const Options& options) {
    if (options.threads > 0) return options.threads;
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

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
    if (!d.fault.empty()) return;
    buildMoves(d.pr);
    d.graph = reverseGraph(d.pr);
    buildColourTables(d.pr, d.graph);
    d.colourStart = ColourBound(d.pr).full(d.pr.start);
    if (d.colourStart < 0) {
        for (int c = 1; c <= COLOURS && d.fault.empty(); ++c) {
            if (colourDistance(d.pr, c, d.pr.start[2 * (c - 1)], d.pr.start[2 * (c - 1) + 1]) == UNREACHABLE)
                d.fault = "no sequence of moves brings colour " + std::to_string(c) + " onto its goals";
        }
    }
    d.tableSeconds = std::chrono::duration<double>(Clock::now() - started).count();
}

Prepared::~Prepared() = default;
Prepared::Prepared(Prepared&&) noexcept = default;
Prepared& Prepared::operator=(Prepared&&) noexcept = default;

const std::string& Prepared::fault() const { return data_->fault; }

int Prepared::startBound() const { return data_->pairs ? data_->pairStart : data_->colourStart; }

bool Prepared::hasPairTables() const { return data_->pairs != nullptr; }

bool Prepared::addPairTables(int threads, const std::atomic<bool>* cancel) {
    Data& d = *data_;
    if (d.pairs || !d.fault.empty()) return true;
    const auto started = Clock::now();
    d.pairs = buildPairTables(d.pr, d.graph, std::max(threads, 1), cancel);
    d.tableSeconds += std::chrono::duration<double>(Clock::now() - started).count();
    if (!d.pairs) return false;
    const PairTables& tables = *d.pairs;
    const Positions& start = d.pr.start;
    d.pairStart = PairBound(d.pr, tables).full(start);
    if (d.pairStart >= 0) return true;
    for (int a = 1; a <= COLOURS && d.fault.empty(); ++a)
        for (int b = a + 1; b <= COLOURS && d.fault.empty(); ++b) {
            if (tables.at(a, b, pairOf(start[2 * (a - 1)], start[2 * a - 1]),
                          pairOf(start[2 * (b - 1)], start[2 * b - 1])) == UNREACHABLE)
                d.fault = "colours " + std::to_string(a) + " and " + std::to_string(b) +
                          " can never both stand on their goals";
        }
    return true;
}

Result Prepared::solve(const Options& options) {
    Data& d = *data_;
    const auto started = Clock::now();
    const bool timed = options.secondsLimit > 0;
    const auto deadline = started + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(timed ? options.secondsLimit : 0));
    Result result;
    result.startBound = d.colourStart;
    auto finish = [&]() -> Result {
        result.tableSeconds = d.tableSeconds;
        result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
        return result;
    };
    if (!d.fault.empty()) {
        result.outcome = Outcome::Unsolvable;
        result.reason = d.fault;
        result.pairTables = d.pairs != nullptr;
        return finish();
    }
    const bool pairsFirst = options.bound == Bound::Pairs || (options.bound == Bound::Automatic && d.pairs);

    Search found;
    auto account = [&](const Search& s) {
        result.statesExpanded += s.expanded;
        result.statesStored += s.stored;
        result.lowerBound = std::max(result.lowerBound, s.bound);
    };
    if (!pairsFirst) {
        result.searched = true;
        const std::uint64_t budget = options.bound == Bound::Automatic ? std::max<std::uint64_t>(options.pairsAfter, 1) : 0;
        // The colour tables decide most stages within the budget, on one
        // thread, so that their clears come out the same every time.
        found = search(d.pr, ColourBound(d.pr), options, deadline, timed, budget,
                       options.bound == Bound::Automatic ? 1 : threadCount(options));
        account(found);
    }
    if (pairsFirst || found.ended == Ended::OverBudget) {
        result.pairTables = true;
        if (!addPairTables(threadCount(options), options.cancel)) {
            result.outcome = Outcome::GaveUp;
            result.reason = "cancelled";
            return finish();
        }
        if (!d.fault.empty()) {
            result.outcome = Outcome::Unsolvable;
            result.reason = d.fault;
            return finish();
        }
        result.startBound = d.pairStart;
        result.searched = true;
        found = search(d.pr, PairBound(d.pr, *d.pairs), options, deadline, timed, 0, threadCount(options));
        account(found);
    }
    switch (found.ended) {
    case Ended::Cleared: break;
    case Ended::Exhausted:
        result.outcome = Outcome::Unsolvable;
        result.reason = options.shorterThan > 0
                            ? "no clear of fewer than " + std::to_string(options.shorterThan) + " moves"
                            : "no state within reach clears the stage";
        return finish();
    case Ended::Full:
        result.outcome = Outcome::GaveUp;
        result.reason = "more than " + std::to_string(options.maxStates) + " states";
        return finish();
    case Ended::Cancelled:
        result.outcome = Outcome::GaveUp;
        result.reason = "cancelled";
        return finish();
    default:
        result.outcome = Outcome::GaveUp;
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", options.secondsLimit);
        result.reason = std::string("no answer within ") + limit + " s";
        return finish();
    }
    result.outcome = Outcome::Solved;
    result.moves = static_cast<int>(found.path.size()) - 1;
    result.lowerBound = result.moves;
    result.keys = keysOfPath(d.pr, found.path);
    return finish();
}

Prepared::Beam Prepared::beam(int width, const std::atomic<bool>* cancel, double secondsLimit,
                              std::uint64_t maxStates) const {
    const Data& d = *data_;
    if (!d.fault.empty()) return {};
    const bool timed = secondsLimit > 0;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(timed ? secondsLimit : 0));
    width = std::max(width, 1);
    if (d.pairs) return beamSearch(d.pr, PairBound(d.pr, *d.pairs), width, cancel, deadline, timed, maxStates);
    return beamSearch(d.pr, ColourBound(d.pr), width, cancel, deadline, timed, maxStates);
}

Result solve(const StageLayout& layout, Selection selected, const Options& options) {
    const auto started = Clock::now();
    Prepared prepared(layout, selected);
    Result result = prepared.solve(options);
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return result;
}

Result solve(const StageCodes& codes, const Options& options) { return solve(layoutStage(codes), Selection{}, options); }

std::vector<int> interlockedColours(const StageCodes& codes) {
    const Problem pr = makeProblem(layoutStage(codes), Selection{});
    std::vector<int> locked;
    for (int c = 1; c <= COLOURS; ++c) {
        if (pr.goals[c].empty()) continue;
        // The colour alone among the others' start cells, by the plain rule.
        BoardGrid others = boardWith(pr.bare, pr.start);
        const int s = 2 * (c - 1);
        placePair(others, pr.start[s], pr.start[s + 1], CELL_EMPTY);
        const BoardGrid fixed = others;
        const std::vector<std::uint8_t> distance = pairDistances(pr.goals[c], fixed, [&](int a, int b, auto emit) {
            placePair(others, a, b, static_cast<std::int16_t>(c));
            pairMoves(others, a, b, emit);
            placePair(others, a, b, CELL_EMPTY);
        });
        if (distance[pr.start[s] * CELLS + pr.start[s + 1]] == UNREACHABLE) locked.push_back(c);
    }
    return locked;
}

Replay replayKeys(const StageCodes& codes, std::string_view keys) {
    Puzzle puzzle;
    placeWalls(puzzle);
    placeStage(puzzle, codes);
    Replay replay;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const KeyOutcome o = applyKey(puzzle, keys.substr(k, 1));
        if (o.kind == KeyKind::Move && o.move == MoveResult::Moved) {
            ++replay.moves;
            if (o.partner == PartnerStep::HeldByWall) ++replay.heldByWall;
            else if (o.partner == PartnerStep::HeldByObstacle) ++replay.heldByObstacle;
            else if (o.partner == PartnerStep::HeldByPiece) ++replay.heldByPiece;
        }
        if (o.cleared) {
            replay.keysUntilClear = static_cast<int>(k + 1);
            return replay;
        }
    }
    return replay;
}

}  // namespace solver

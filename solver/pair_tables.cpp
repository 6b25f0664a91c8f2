// The pair tables: for every two colours, the fewest moves of both.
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

#include <array>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "solver/internal.h"

namespace solver::detail {

namespace {

constexpr int ROW_WORDS = 32;  // 2048 bits; bits 2016..2047 stay clear
using Row = std::array<std::uint64_t, ROW_WORDS>;
using Rows = std::vector<Row>;

bool rowEmpty(const Row& r) {
    std::uint64_t any = 0;
    for (const std::uint64_t w : r) any |= w;
    return any == 0;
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

// The table of colours a and b.
void buildPairTable(const Problem& pr, const PairGraph& graph, const std::array<Row, CELLS>& without,
                    const std::array<Row, COLOURS + 1>& covering, int a, int b, PairTables& tables) {
    const auto& cells = PAIR_NUMBERS.cells;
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

}  // namespace

std::unique_ptr<PairTables> buildPairTables(const Problem& pr, const PairGraph& graph, int threads,
                                            const std::atomic<bool>* cancel) {
    auto tables = std::make_unique<PairTables>();
    constexpr std::size_t TABLE = static_cast<std::size_t>(UNORDERED) * UNORDERED;
    tables->memory = PageArray<std::uint8_t>(TABLE * COLOURS * (COLOURS - 1) / 2, UNREACHABLE);
    std::size_t next = 0;
    for (int b = 1; b <= COLOURS; ++b)
        for (int a = 1; a < b; ++a) tables->distance[b][a] = tables->memory.data() + TABLE * next++;
    const auto& cells = PAIR_NUMBERS.cells;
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

}  // namespace solver::detail

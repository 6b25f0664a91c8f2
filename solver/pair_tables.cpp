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
// the placements of the two pairs on pairs of free cells, held as bit rows: row
// i (the pair A stands on) holds one bit per pair j that B stands on. A move of
// A with B standing still is a move of A's pair graph that needs only the cells
// it enters to be free of B, so one move of A takes a whole row to its
// predecessor row at once, masked by the placements of B that are still
// possible; B's moves are the same on the rows turned the other way round.

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "solver/internal.h"

namespace solver::detail {

namespace {

// A square matrix of bits, one row a pair of free cells: row i (the pair A
// stands on) holds one bit per pair j that B stands on.
class BitRows {
public:
    explicit BitRows(int pairs) : words_((pairs + 63) / 64), bits_(static_cast<std::size_t>(pairs) * words_) {}
    int words() const { return words_; }
    std::uint64_t* row(int i) { return bits_.data() + static_cast<std::size_t>(i) * words_; }
    const std::uint64_t* row(int i) const { return bits_.data() + static_cast<std::size_t>(i) * words_; }
    void clear() { std::fill(bits_.begin(), bits_.end(), 0); }
    bool rowEmpty(int i) const {
        const std::uint64_t* r = row(i);
        std::uint64_t any = 0;
        for (int w = 0; w < words_; ++w) any |= r[w];
        return any == 0;
    }
    void set(int i, int j) { row(i)[j >> 6] |= bit(j & 63); }
    void swap(BitRows& other) noexcept { bits_.swap(other.bits_); }

private:
    int words_;
    std::vector<std::uint64_t> bits_;
};

template <typename Visit>
void forEachBit(const std::uint64_t* r, int words, Visit visit) {
    for (int w = 0; w < words; ++w) {
        for (std::uint64_t x = r[w]; x; x &= x - 1) visit(w * 64 + __builtin_ctzll(x));
    }
}

// 64 x 64 bits turned over in place: bit c of word r becomes bit r of word c.
void transposeBlock(std::array<std::uint64_t, 64>& block) {
    std::uint64_t m = 0x00000000FFFFFFFFULL;
    for (int j = 32; j != 0; j >>= 1, m ^= (m << j))
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const std::uint64_t t = ((block[k] >> j) ^ block[k | j]) & m;
            block[k] ^= t << j;
            block[k | j] ^= t;
        }
}

// One backward step of the rows' own colour: every placement one move before
// a frontier placement.
void stepBack(const PairGraph& graph, const BitRows& frontier, BitRows& out, int pairs) {
    const int words = frontier.words();
    for (int i = 0; i < pairs; ++i) {
        if (frontier.rowEmpty(i)) continue;
        const std::uint64_t* f = frontier.row(i);
        for (std::uint32_t e = graph.start[i]; e < graph.start[i + 1]; ++e) {
            std::uint64_t* o = out.row(graph.before[e]);
            for (int w = 0; w < words; ++w) o[w] |= f[w];
        }
    }
}

// What every table of a stage needs: for each pair, the pairs apart from it;
// for each colour, the pairs on all its goals and its colour table.
struct Masks {
    explicit Masks(const Problem& pr) : apart(pr.pairs.count), covering(COLOURS + 1) {
        const int n = pr.pairs.count;
        const int words = apart.words();
        std::array<std::vector<std::uint64_t>, CELLS> without;  // [cell]: the pairs not on it
        for (auto& w : without) w.assign(static_cast<std::size_t>(words), 0);
        for (auto& w : covering) w.assign(static_cast<std::size_t>(words), 0);
        for (int j = 0; j < n; ++j) {
            const auto [x, y] = pr.pairs.cells[j];
            for (int c = 0; c < CELLS; ++c)
                if (c != x && c != y) without[c][j >> 6] |= bit(j & 63);
            for (int c = 1; c <= COLOURS; ++c)
                if (pairCoversGoals(pr.goals[c], x, y)) covering[c][j >> 6] |= bit(j & 63);
        }
        for (int i = 0; i < n; ++i) {
            const auto [x, y] = pr.pairs.cells[i];
            for (int w = 0; w < words; ++w) apart.row(i)[w] = without[x][w] & without[y][w];
        }
        for (int c = 1; c <= COLOURS; ++c) {
            alone[c].resize(static_cast<std::size_t>(n));
            for (int j = 0; j < n; ++j) {
                const int d = alone[c][j] = colourDistance(pr, c, pr.pairs.cells[j][0], pr.pairs.cells[j][1]);
                if (d == UNREACHABLE) continue;
                if (static_cast<std::size_t>(d) >= aloneAt[c].size()) aloneAt[c].resize(d + 1, std::vector<std::uint64_t>(words));
                aloneAt[c][d][j >> 6] |= bit(j & 63);
            }
        }
    }
    BitRows apart;                                         // row i: the pairs that share no cell with pair i
    std::vector<std::vector<std::uint64_t>> covering;      // [colour]: the pairs on all its goals
    std::array<std::vector<std::uint8_t>, COLOURS + 1> alone;  // [colour][pair]: its colour table
    std::array<std::vector<std::vector<std::uint64_t>>, COLOURS + 1> aloneAt;  // [colour][moves]: the pairs that far
};

// The table of colours a and b: breadth-first backwards from the placements
// on both colours' goals, each placement's moves written as its excess over
// the two colour tables where that is not 0, and the placements never
// reached as such. The placements are kept both ways round, rows by A's pair
// and rows by B's, so that each colour's moves step back whole rows.
class PairTableBuilder {
public:
    PairTableBuilder(const Problem& pr, const PairGraph& graph, const Masks& masks, int a, int b, PairTables& tables)
        : pr_(pr), graph_(graph), masks_(masks), a_(a), b_(b), tables_(tables), n_(pr.pairs.count),
          words_((n_ + 63) / 64), visited_(n_), visitedTurned_(n_), frontier_(n_), frontierTurned_(n_), next_(n_),
          nextTurned_(n_) {}

    void build() {
        bool any = start();
        for (int d = 1; any && d < UNREACHABLE; ++d) {
            next_.clear();
            nextTurned_.clear();
            stepBack(graph_, frontier_, next_, n_);
            stepBack(graph_, frontierTurned_, nextTurned_, n_);
            addTurned();
            any = false;
            for (int i = 0; i < n_; ++i) any = keepNew(i, d) || any;
            frontier_.swap(next_);
            turnFrontier();
        }
        markNeverReached();
    }

private:
    // The placements on both colours' goals; false when there are none.
    bool start() {
        bool any = false;
        for (int i = 0; i < n_; ++i) {
            const auto [x, y] = pr_.pairs.cells[i];
            if (!pairCoversGoals(pr_.goals[a_], x, y)) continue;
            std::uint64_t* f = next_.row(i);
            for (int w = 0; w < words_; ++w) f[w] = masks_.apart.row(i)[w] & masks_.covering[b_][w];
            any = keepNew(i, 0) || any;
        }
        frontier_.swap(next_);
        turnFrontier();
        return any;
    }

    // The placements B's moves reached, not reached before, into the rows by A.
    void addTurned() {
        for (int j = 0; j < n_; ++j) {
            const std::uint64_t* t = nextTurned_.row(j);
            const std::uint64_t* seen = visitedTurned_.row(j);
            const std::uint64_t* apart = masks_.apart.row(j);
            for (int w = 0; w < words_; ++w) {
                for (std::uint64_t x = t[w] & apart[w] & ~seen[w]; x; x &= x - 1) next_.set(w * 64 + __builtin_ctzll(x), j);
            }
        }
    }

    // Row i of the next frontier: its placements not reached before, at d
    // moves; true when there is one.
    bool keepNew(int i, int d) {
        std::uint64_t* nr = next_.row(i);
        std::uint64_t* seen = visited_.row(i);
        const std::uint64_t* apart = masks_.apart.row(i);
        std::uint64_t fresh = 0;
        for (int w = 0; w < words_; ++w) {
            nr[w] &= apart[w] & ~seen[w];
            seen[w] |= nr[w];
            fresh |= nr[w];
        }
        if (!fresh) return false;
        fresh_[static_cast<std::size_t>(i >> 6)] |= bit(i & 63);
        // Most placements need no more moves than the colours alone: an
        // excess of 0, which the table holds already.
        const int fromA = d - masks_.alone[a_][i];
        const auto& aloneAt = masks_.aloneAt[b_];
        const std::uint64_t* none = static_cast<std::size_t>(fromA) < aloneAt.size() ? aloneAt[fromA].data() : nullptr;
        for (int w = 0; w < words_; ++w) {
            for (std::uint64_t x = none ? nr[w] & ~none[w] : nr[w]; x; x &= x - 1) {
                const int j = w * 64 + __builtin_ctzll(x);
                tables_.set(a_, b_, i, j, fromA - masks_.alone[b_][j]);
            }
        }
        return true;
    }

    // The rows by B of the frontier, and of all reached so far: block by
    // block of 64 x 64 placements, bit by bit where a block holds few; only
    // the rows that had new placements.
    void turnFrontier() {
        constexpr int FEW = 16;
        frontierTurned_.clear();
        std::array<std::uint64_t, 64> block;
        for (int bi = 0; bi * 64 < n_; ++bi) {
            const std::uint64_t rows = fresh_[static_cast<std::size_t>(bi)];
            if (!rows) continue;
            for (int bj = 0; bj < words_; ++bj) {
                int count = 0;  // up to FEW
                block.fill(0);
                for (std::uint64_t m = rows; m; m &= m - 1) {
                    const int r = __builtin_ctzll(m);
                    block[r] = frontier_.row(bi * 64 + r)[bj];
                    for (std::uint64_t x = block[r]; x && count < FEW; x &= x - 1) ++count;
                }
                if (count == 0) continue;
                if (count < FEW) {
                    for (std::uint64_t m = rows; m; m &= m - 1) {
                        const int r = __builtin_ctzll(m);
                        for (std::uint64_t x = block[r]; x; x &= x - 1) {
                            const int j = bj * 64 + __builtin_ctzll(x);
                            frontierTurned_.set(j, bi * 64 + r);
                            visitedTurned_.set(j, bi * 64 + r);
                        }
                    }
                    continue;
                }
                transposeBlock(block);
                for (int r = 0; r < 64 && bj * 64 + r < n_; ++r) {
                    frontierTurned_.row(bj * 64 + r)[bi] = block[r];
                    visitedTurned_.row(bj * 64 + r)[bi] |= block[r];
                }
            }
        }
        std::fill(fresh_.begin(), fresh_.end(), 0);
    }

    void markNeverReached() {
        for (int i = 0; i < n_; ++i) {
            const std::uint64_t* seen = visited_.row(i);
            const std::uint64_t* apart = masks_.apart.row(i);
            for (int w = 0; w < words_; ++w)
                for (std::uint64_t x = apart[w] & ~seen[w]; x; x &= x - 1)
                    tables_.setNever(a_, b_, i, w * 64 + __builtin_ctzll(x));
        }
    }

    const Problem& pr_;
    const PairGraph& graph_;
    const Masks& masks_;
    const int a_, b_;
    PairTables& tables_;
    const int n_;
    const int words_;
    BitRows visited_, visitedTurned_, frontier_, frontierTurned_, next_, nextTurned_;
    std::vector<std::uint64_t> fresh_ = std::vector<std::uint64_t>(static_cast<std::size_t>(words_));  // rows with new placements
};

}  // namespace

std::unique_ptr<PairTables> buildPairTables(const Problem& pr, const PairGraph& graph, int threads,
                                            const std::atomic<bool>* cancel, const Limits& limits) {
    auto tables = std::make_unique<PairTables>(pr.pairs.count);
    const Masks masks(pr);
    // The fifteen tables are apart in memory: each thread builds the next one not yet taken.
    std::vector<std::pair<int, int>> colourPairs;
    for (int a = 1; a <= COLOURS; ++a)
        for (int b = a + 1; b <= COLOURS; ++b) colourPairs.emplace_back(a, b);
    std::atomic<std::size_t> taken{0};
    std::atomic<bool> stopped{false};
    auto build = [&] {
        for (std::size_t i; (i = taken.fetch_add(1)) < colourPairs.size();) {
            if ((cancel && cancel->load(std::memory_order_relaxed)) || (limits.timed && Clock::now() > limits.deadline))
                stopped = true;
            if (stopped) return;
            PairTableBuilder(pr, graph, masks, colourPairs[i].first, colourPairs[i].second, *tables).build();
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < std::min<int>(threads, static_cast<int>(colourPairs.size())); ++t) helpers.emplace_back(build);
    build();
    for (std::thread& t : helpers) t.join();
    if (stopped) return nullptr;
    return tables;
}

}  // namespace solver::detail

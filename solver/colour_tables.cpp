// The colour tables: for each colour, the fewest moves of that colour alone,
// exact for a colour moving on its own among walls and obstacles while any
// other piece may or may not hold its partner back.
#include <algorithm>
#include <vector>

#include "solver/internal.h"

namespace solver::detail {

namespace {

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

// Breadth-first backwards from the pairs on the goals over the pair graph.
std::vector<std::uint8_t> colourDistances(const Problem& pr, const PairGraph& graph, int colour) {
    std::vector<std::uint8_t> distance(static_cast<std::size_t>(pr.pairs.count), UNREACHABLE);
    std::vector<std::uint16_t> frontier;
    for (int i = 0; i < pr.pairs.count; ++i) {
        const auto [a, b] = pr.pairs.cells[i];
        if (pairCoversGoals(pr.goals[colour], a, b)) {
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
    return distance;
}

}  // namespace

PairGraph reverseGraph(const Problem& pr) {
    std::vector<std::vector<std::uint16_t>> lists(static_cast<std::size_t>(pr.pairs.count));
    for (int i = 0; i < pr.pairs.count; ++i) {
        const auto [a, b] = pr.pairs.cells[i];
        relaxedMoves(pr, a, b, [&](int na, int nb) {
            std::vector<std::uint16_t>& l = lists[pairOf(pr, na, nb)];
            if (std::find(l.begin(), l.end(), i) == l.end()) l.push_back(static_cast<std::uint16_t>(i));
        });
    }
    PairGraph g;
    g.start.reserve(lists.size() + 1);
    for (const auto& l : lists) {
        g.start.push_back(static_cast<std::uint32_t>(g.before.size()));
        g.before.insert(g.before.end(), l.begin(), l.end());
    }
    g.start.push_back(static_cast<std::uint32_t>(g.before.size()));
    return g;
}

void buildColourTables(Problem& pr, const PairGraph& graph) {
    for (int c = 1; c <= COLOURS; ++c) {
        if (pr.goals[c].empty()) continue;
        const std::vector<std::uint8_t> distance = colourDistances(pr, graph, c);
        std::vector<std::uint8_t>& table = pr.table[c];
        table.assign(PAIRS, UNREACHABLE);
        for (int i = 0; i < pr.pairs.count; ++i) {
            const auto [a, b] = pr.pairs.cells[i];
            table[a * CELLS + b] = table[b * CELLS + a] = distance[i];
        }
    }
}

}  // namespace solver::detail

// The keys of a clear: the path of the search's states turned into the keys
// the game logs, the selection keys between two pieces, and the replay.
#include "solver/keys.h"

#include <map>
#include <tuple>
#include <vector>

#include "rules/puzzle.h"
#include "solver/internal.h"

namespace solver {

namespace {

constexpr char KEY_SPACE = LOGGED_NEXT_COLOUR;
constexpr char KEY_RETURN = LOGGED_OTHER_PIECE;

// Space walks (1,1), (2,1) .. (6,1), (1,2) .. (6,2): one step of a ring of twelve;
// Return is six steps of the same ring.
int ringPlace(int colour, int index) { return (colour - 1) + 6 * (index - 1); }

// Real pieces keep their index through the moves, as the game's piecePos does;
// the search's states do not, so the keys are worked out again on the way
// along the path, choosing at each move which piece to steer so that the
// selection keys of the whole clear are fewest: one layer of entries a step,
// one entry for each way the real pieces and the selection may stand.
struct Entry {
    detail::Positions real;  // slot 2(c-1) + i - 1: piece (c, i)
    int ring;                // controlled piece's place on the selection ring
    int cost;
    int previous;
    std::string keys;  // the keys of the step into this entry
};
using Layer = std::vector<Entry>;

// The entries one move from `layer` that reach the canonical state `to`,
// each the cheapest way to its real pieces and selection.
Layer nextLayer(const detail::Problem& pr, const Layer& layer, const detail::Positions& to) {
    using namespace detail;
    std::map<std::tuple<std::uint64_t, std::uint16_t, int>, std::size_t> seen;
    Layer next;
    for (std::size_t e = 0; e < layer.size(); ++e) {
        const Entry& from = layer[e];
        const BoardGrid board = boardWith(pr.bare, from.real);
        for (int c = 1; c <= COLOURS; ++c) {
            const int s = 2 * (c - 1);
            forEachMove(board, cellAt(from.real[s]), cellAt(from.real[s + 1]), [&](int k, int dir, const MovePlan& plan) {
                Positions moved = from.real;
                moved[s + k] = static_cast<std::uint8_t>(cellIndex(plan.controlledTo));
                moved[s + 1 - k] = static_cast<std::uint8_t>(cellIndex(plan.partnerTo));
                Positions canonical = moved;
                for (int other = 1; other <= COLOURS; ++other) canonicalise(canonical, other);
                if (canonical != to) return;
                const int ring = ringPlace(c, k + 1);
                std::string keys = selectionKeys(from.ring % 6 + 1, from.ring / 6 + 1, c, k + 1) + directionCode(dir);
                const int cost = from.cost + static_cast<int>(keys.size());
                const Key packed = pack(moved);
                const auto [at, added] = seen.emplace(std::make_tuple(packed.low, packed.high, ring), next.size());
                Entry entry{moved, ring, cost, static_cast<int>(e), std::move(keys)};
                if (added) next.push_back(std::move(entry));
                else if (cost < next[at->second].cost) next[at->second] = std::move(entry);
            });
        }
    }
    return next;
}

}  // namespace

std::string detail::keysOfPath(const Problem& pr, const std::vector<Positions>& path) {
    std::vector<Layer> layers(1);
    layers[0].push_back({pr.startReal, ringPlace(pr.selected.colour, pr.selected.index), 0, -1, {}});
    for (std::size_t step = 1; step < path.size(); ++step) layers.push_back(nextLayer(pr, layers.back(), path[step]));
    int best = 0;
    for (std::size_t e = 1; e < layers.back().size(); ++e) {
        if (layers.back()[e].cost < layers.back()[best].cost) best = static_cast<int>(e);
    }
    std::vector<const std::string*> parts;
    for (std::size_t l = layers.size(); l-- > 1;) {
        parts.push_back(&layers[l][best].keys);
        best = layers[l][best].previous;
    }
    std::string keys;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) keys += **it;
    return keys;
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

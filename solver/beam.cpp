// The beam search: a fast clear, not proved fewest.
//
// Depth by depth: the children of the states kept at the last depth, leaving
// out those kept at an earlier one, and of them the `width` that the bound
// puts nearest a clear. Its first clear is seldom much longer than the
// fewest, and it takes a small part of the time and memory of the A* search,
// but nothing proves it fewest.
#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <vector>

#include "solver/internal.h"

namespace solver::detail {

namespace {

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
class Beam {
public:
    Beam(const Problem& pr, const Bound& bound, const BeamLimits& limits)
        : pr_(pr), bound_(bound), width_(limits.width), cancel_(limits.cancel), limits_(limits.limits),
          maxStates_(limits.maxStates),
          cap_(limits.fewerThan > 0 ? limits.fewerThan - 1 : std::numeric_limits<int>::max()) {}

    Prepared::Beam run() {
        const int h0 = bound_.full(pr_.start);
        if (h0 < 0 || h0 > cap_) return out_;
        layers_.push_back({{pack(pr_.start), NO_NODE, static_cast<std::uint8_t>(h0)}});
        if (h0 == 0) {
            clearAt(0);
            return out_;
        }
        const Key& first = layers_[0][0].key;
        kept_.insert(first, hashKey(first.low, first.high));
        out_.statesKept = 1;
        // The lowest bound the beam has reached, and when: a beam that wanders
        // on above it for long has lost its way, mostly among states that need a
        // holder the bound does not see, and a wider one may not.
        int lowest = h0;
        int lowestAt = 0;
        for (int depth = 1; depth <= MAX_DEPTH && depth - lowestAt <= BEAM_PLATEAU; ++depth) {
            const Step step = nextDepth();
            if (step == Step::Cleared) clearAt(0);
            if (step != Step::Kept) return out_;
            if (layerLowest_ < lowest) {
                lowest = layerLowest_;
                lowestAt = depth;
            }
            if (out_.statesKept >= maxStates_) return out_;
        }
        return out_;
    }

private:
    struct Node {
        Key key;
        std::uint32_t parent;
        std::uint8_t h;
    };
    struct Candidate {
        Key key;
        std::uint64_t order;  // ties are broken by the key's hash: the beam keeps a spread of them
        std::uint32_t parent;
        std::uint8_t h;
        bool operator<(const Candidate& o) const { return h != o.h ? h < o.h : order < o.order; }
    };
    enum class Step { Kept, Cleared, DeadEnd, Stopped };

    // The children of the last depth's states, and of them the best `width`
    // as the next depth.
    Step nextDepth() {
        const std::vector<Node>& layer = layers_.back();
        candidates_.clear();
        children_.reset(layer.size() * 16);
        atBound_.fill(0);
        worst_ = MAX_DEPTH + 1;
        withinWorst_ = 0;
        layerLowest_ = MAX_DEPTH + 1;
        for (std::uint32_t i = 0; i < layer.size(); ++i) {
            if ((i & 63) == 0 && stopped()) {
                out_.stopped = true;
                return Step::Stopped;
            }
            if (!addChildren(i)) return Step::Cleared;
        }
        if (candidates_.empty()) return Step::DeadEnd;  // every state kept is a dead end
        keepBest();
        return Step::Kept;
    }

    bool stopped() const {
        return (cancel_ && cancel_->load(std::memory_order_relaxed)) || (limits_.timed && Clock::now() > limits_.deadline);
    }

    // The children of state i of the last depth as candidates; false at a
    // clear, which then stands alone as the next depth.
    bool addChildren(std::uint32_t i) {
        const Node& node = layers_.back()[i];
        const int depth = static_cast<int>(layers_.size());  // of the children
        const Positions p = unpack(node.key.low, node.key.high);
        bound_.prepare(p);
        const std::uint64_t occupied = occupiedBy(p);
        for (int c = 1; c <= COLOURS; ++c) {
            const int s = 2 * (c - 1);
            const int a = p[s];
            const int b = p[s + 1];
            const bool goOn = gameMoves(pr_, a, b, occupied & ~(bit(a) | bit(b)), [&](int x, int y) {
                // A child above `enough` is left out: the cheap bound first,
                // then the best one only as far as it must go.
                const int enough = std::min(worst_, cap_ - depth);
                const int quick = bound_.quick(c, x, y);
                if (quick < 0 || quick > enough) return true;
                const int h = bound_.child(c, x, y, enough);
                if (h < 0 || h > enough) return true;
                Positions q = p;
                q[s] = static_cast<std::uint8_t>(x);
                q[s + 1] = static_cast<std::uint8_t>(y);
                const Key key = pack(q);
                const std::uint64_t hash = hashKey(key.low, key.high);
                if (kept_.contains(key, hash) || !children_.insert(key, hash)) return true;
                candidates_.push_back({key, hash, i, static_cast<std::uint8_t>(h)});
                if (h == 0) {
                    layers_.push_back({{key, i, 0}});
                    return false;
                }
                counted(h);
                return true;
            });
            if (!goOn) return false;
        }
        return true;
    }

    // Once `width` children have a bound of at most `worst`, no child above
    // it will be kept: it is left out before it is looked up.
    void counted(int h) {
        ++atBound_[static_cast<std::size_t>(h)];
        ++withinWorst_;
        layerLowest_ = std::min(layerLowest_, h);
        while (worst_ > 0 && withinWorst_ - atBound_[static_cast<std::size_t>(worst_)] >= static_cast<std::uint32_t>(width_))
            withinWorst_ -= atBound_[static_cast<std::size_t>(worst_--)];
    }

    void keepBest() {
        const std::size_t keep = std::min(candidates_.size(), static_cast<std::size_t>(width_));
        std::nth_element(candidates_.begin(), candidates_.begin() + static_cast<std::ptrdiff_t>(keep) - 1,
                         candidates_.end());
        std::vector<Node> next;
        next.reserve(keep);
        for (std::size_t j = 0; j < keep; ++j) {
            next.push_back({candidates_[j].key, candidates_[j].parent, candidates_[j].h});
            kept_.insert(candidates_[j].key, candidates_[j].order);
        }
        layers_.push_back(std::move(next));
        out_.statesKept += keep;
    }

    // The clear that ends at state `last` of the last depth.
    void clearAt(std::uint32_t last) {
        std::vector<Positions> path;
        for (std::size_t l = layers_.size(); l-- > 0;) {
            const Node& n = layers_[l][last];
            path.push_back(unpack(n.key.low, n.key.high));
            last = n.parent;
        }
        std::reverse(path.begin(), path.end());
        out_.moves = static_cast<int>(path.size()) - 1;
        out_.keys = keysOfPath(pr_, path);
    }

    const Problem& pr_;
    Bound bound_;
    const int width_;
    const std::atomic<bool>* const cancel_;
    const Limits limits_;
    const std::uint64_t maxStates_;
    const int cap_;  // the most moves a clear may have
    Prepared::Beam out_;
    std::vector<std::vector<Node>> layers_;
    KeySet kept_;
    KeySet children_;
    std::vector<Candidate> candidates_;
    std::array<std::uint32_t, MAX_DEPTH + 2> atBound_{};
    int worst_ = MAX_DEPTH + 1;
    std::uint32_t withinWorst_ = 0;
    int layerLowest_ = MAX_DEPTH + 1;
};

}  // namespace

Prepared::Beam beamSearch(const Problem& pr, const PairTables* pairs, const BeamLimits& limits) {
    if (pairs) return Beam<PairBound>(pr, PairBound(pr, *pairs), limits).run();
    return Beam<ColourBound>(pr, ColourBound(pr), limits).run();
}

}  // namespace solver::detail

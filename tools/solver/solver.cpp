// A* search for the fewest moves of a stage, over the game's own move rule.
#include "tools/solver/solver.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <map>
#include <tuple>

#include "rules/move_rule.h"
#include "rules/puzzle.h"

namespace solver {

namespace {

constexpr int PIECES = 2 * COLOURS;
constexpr int CELLS = 64;
constexpr int PAIRS = CELLS * CELLS;
constexpr std::uint8_t UNREACHABLE = 255;
constexpr int MAX_DEPTH = 250;  // moves; g is kept in one byte

// Playing cells are numbered 0..63, rows from the top, cells from the left.
constexpr int cellIndex(Cell c) { return (c.y - 1) * 8 + (c.x - 1); }
constexpr Cell cellAt(int index) {
    return {static_cast<std::int16_t>(index % 8 + 1), static_cast<std::int16_t>(index / 8 + 1)};
}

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

Positions unpack(const Key& k) {
    Positions p{};
    for (int s = 0; s < 10; ++s) p[s] = static_cast<std::uint8_t>((k.low >> (6 * s)) & 63);
    p[10] = static_cast<std::uint8_t>(k.high & 63);
    p[11] = static_cast<std::uint8_t>(k.high >> 6);
    return p;
}

std::uint64_t hashKey(const Key& k) {
    std::uint64_t z = k.low ^ (static_cast<std::uint64_t>(k.high) * 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// The stage as the search sees it.
struct Problem {
    StageLayout layout;
    BoardGrid bare{};                                   // walls and obstacles only
    std::array<std::vector<int>, COLOURS + 1> goals;    // goal cell indices per colour
    std::array<std::vector<std::uint8_t>, COLOURS + 1> table;  // per colour: pair -> moves; empty: no goals
    Positions start{};
};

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

// The pairs one move takes the pair (a, b) to on a board where both stand;
// with mayBeHeld, also those in which a piece of another colour, standing
// where the partner would step, holds it back.
template <typename Emit>
void pairMoves(const BoardGrid& board, int a, int b, bool mayBeHeld, Emit emit) {
    forEachMove(board, cellAt(a), cellAt(b), [&](int k, int, const MovePlan& plan) {
        const int controlledTo = cellIndex(plan.controlledTo);
        const int partnerTo = cellIndex(plan.partnerTo);
        if (k == 0) emit(controlledTo, partnerTo);
        else emit(partnerTo, controlledTo);
        if (!mayBeHeld || !plan.partnerMoves) return;
        if (k == 0) emit(controlledTo, b);
        else emit(a, controlledTo);
    });
}

void placePair(BoardGrid& board, int a, int b, std::int16_t code) {
    const Cell ca = cellAt(a);
    const Cell cb = cellAt(b);
    board[ca.x][ca.y] = code;
    board[cb.x][cb.y] = code;
}

Problem makeProblem(const StageCodes& codes) {
    Problem pr;
    pr.layout = layoutStage(codes);
    pr.bare = pr.layout.board;
    for (int x = 1; x <= 8; ++x) {
        for (int y = 1; y <= 8; ++y) {
            if (pr.bare[x][y] != CELL_OBSTACLE) pr.bare[x][y] = CELL_EMPTY;
            const Cell cell{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
            if (const int g = pr.layout.goalGrid[x][y]) pr.goals[g].push_back(cellIndex(cell));
        }
    }
    for (int c = 1; c <= COLOURS; ++c) {
        pr.start[2 * (c - 1)] = static_cast<std::uint8_t>(cellIndex(pr.layout.piecePos[c][1]));
        pr.start[2 * (c - 1) + 1] = static_cast<std::uint8_t>(cellIndex(pr.layout.piecePos[c][2]));
        canonicalise(pr.start, c);
    }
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

void buildTables(Problem& pr) {
    for (int c = 1; c <= COLOURS; ++c) {
        if (pr.goals[c].empty()) continue;
        BoardGrid board = pr.bare;
        pr.table[c] = pairDistances(pr.goals[c], pr.bare, [&](int a, int b, auto emit) {
            placePair(board, a, b, static_cast<std::int16_t>(c));
            pairMoves(board, a, b, true, emit);
            placePair(board, a, b, CELL_EMPTY);
        });
    }
}

// --- the search -----------------------------------------------------------

struct Node {
    std::uint64_t low;
    std::uint32_t parent;
    std::uint16_t high;
    std::uint8_t g;
};
static_assert(sizeof(Node) == 16);

constexpr std::uint32_t NO_NODE = std::numeric_limits<std::uint32_t>::max();

class NodeTable {
public:
    explicit NodeTable(std::vector<Node>& nodes) : nodes_(nodes), slots_(1u << 16, 0), mask_((1u << 16) - 1) {}

    // The node of a key, or NO_NODE.
    std::uint32_t find(const Key& k, std::uint64_t h) const {
        for (std::uint64_t i = h & mask_;; i = (i + 1) & mask_) {
            const std::uint32_t s = slots_[i];
            if (s == 0) return NO_NODE;
            const Node& n = nodes_[s - 1];
            if (n.low == k.low && n.high == k.high) return s - 1;
        }
    }
    void insert(std::uint32_t node, std::uint64_t h) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        place(node, h);
        ++count_;
    }

private:
    void place(std::uint32_t node, std::uint64_t h) {
        std::uint64_t i = h & mask_;
        while (slots_[i] != 0) i = (i + 1) & mask_;
        slots_[i] = node + 1;
    }
    void grow() {
        slots_.assign(slots_.size() * 2, 0);
        mask_ = slots_.size() - 1;
        for (std::uint32_t n = 0; n < count_; ++n) place(n, hashKey({nodes_[n].low, nodes_[n].high}));
    }
    std::vector<Node>& nodes_;
    std::vector<std::uint32_t> slots_;
    std::uint64_t mask_;
    std::uint32_t count_ = 0;
};

// Open nodes by f = g + h, and within one f by g, deepest first.
class OpenList {
public:
    void push(int f, int g, std::uint32_t node) {
        if (static_cast<std::size_t>(f) >= levels_.size()) levels_.resize(f + 1);
        Level& level = levels_[f];
        if (level.byDepth.empty()) level.byDepth.resize(MAX_DEPTH + 1);
        level.byDepth[g].push_back(node);
        level.top = std::max(level.top, g);
        ++level.count;
        // Never below the bound in use with tables that keep their promise, but
        // a node must not be lost if a table ever breaks it.
        f_ = std::min(f_, static_cast<std::size_t>(f));
    }
    // The next node; false when the list is empty.
    bool pop(int& f, int& g, std::uint32_t& node) {
        while (f_ < levels_.size() && levels_[f_].count == 0) {
            levels_[f_] = Level{};  // frees the finished level
            ++f_;
        }
        if (f_ >= levels_.size()) return false;
        Level& level = levels_[f_];
        while (level.byDepth[level.top].empty()) --level.top;
        f = static_cast<int>(f_);
        g = level.top;
        node = level.byDepth[g].back();
        level.byDepth[g].pop_back();
        --level.count;
        return true;
    }

private:
    struct Level {
        std::vector<std::vector<std::uint32_t>> byDepth;
        int top = 0;
        std::uint64_t count = 0;
    };
    std::vector<Level> levels_;
    std::size_t f_ = 0;
};

int heuristic(const Problem& pr, const Positions& p) {
    int h = 0;
    for (int c = 1; c <= COLOURS; ++c) {
        const int d = colourDistance(pr, c, p[2 * (c - 1)], p[2 * (c - 1) + 1]);
        if (d == UNREACHABLE) return -1;
        h += d;
    }
    return h;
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
    Positions real{};
    for (int c = 1; c <= COLOURS; ++c) {
        real[2 * (c - 1)] = static_cast<std::uint8_t>(cellIndex(pr.layout.piecePos[c][1]));
        real[2 * (c - 1) + 1] = static_cast<std::uint8_t>(cellIndex(pr.layout.piecePos[c][2]));
    }
    layers[0].push_back({real, ringPlace(1, 1), 0, -1, {}});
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

Result solve(const StageCodes& codes, const Options& options) {
    const auto started = std::chrono::steady_clock::now();
    Result result;
    auto finish = [&]() -> Result {
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return result;
    };
    Problem pr = makeProblem(codes);
    if (std::string fault = obviousFault(pr); !fault.empty()) {
        result.outcome = Outcome::Unsolvable;
        result.reason = fault;
        return finish();
    }
    buildTables(pr);
    const int h0 = heuristic(pr, pr.start);
    result.startBound = h0;
    if (h0 < 0) {
        for (int c = 1; c <= COLOURS; ++c) {
            if (colourDistance(pr, c, pr.start[2 * (c - 1)], pr.start[2 * (c - 1) + 1]) == UNREACHABLE) {
                result.outcome = Outcome::Unsolvable;
                result.reason = "no sequence of moves brings colour " + std::to_string(c) + " onto its goals";
                return finish();
            }
        }
    }

    result.searched = true;
    std::vector<Node> nodes;
    NodeTable table(nodes);
    OpenList open;
    const Key startKey = pack(pr.start);
    nodes.push_back({startKey.low, NO_NODE, startKey.high, 0});
    table.insert(0, hashKey(startKey));
    open.push(h0, 0, 0);

    std::uint32_t goal = h0 == 0 ? 0 : NO_NODE;
    int f = 0;
    int g = 0;
    std::uint32_t current = 0;
    while (goal == NO_NODE && open.pop(f, g, current)) {
        if (nodes[current].g != g) continue;  // reached again by a shorter way
        const Positions p = unpack({nodes[current].low, nodes[current].high});
        const int h = f - g;
        if (h == 0) {
            goal = current;
            break;
        }
        ++result.statesExpanded;
        if (g + 1 > MAX_DEPTH) continue;
        const BoardGrid board = boardWith(pr.bare, p);
        bool full = false;
        for (int c = 1; c <= COLOURS && goal == NO_NODE && !full; ++c) {
            const int s = 2 * (c - 1);
            const int hc = colourDistance(pr, c, p[s], p[s + 1]);
            forEachMove(board, cellAt(p[s]), cellAt(p[s + 1]), [&](int k, int, const MovePlan& plan) {
                if (goal != NO_NODE || full) return;
                Positions q = p;
                q[s + k] = static_cast<std::uint8_t>(cellIndex(plan.controlledTo));
                q[s + 1 - k] = static_cast<std::uint8_t>(cellIndex(plan.partnerTo));
                canonicalise(q, c);
                const int hq = colourDistance(pr, c, q[s], q[s + 1]);
                if (hq == UNREACHABLE) return;
                const int childH = h - hc + hq;
                const int childG = g + 1;
                const Key key = pack(q);
                const std::uint64_t hash = hashKey(key);
                std::uint32_t child = table.find(key, hash);
                if (child != NO_NODE && nodes[child].g <= childG) return;
                if (child == NO_NODE) {
                    if (nodes.size() >= options.maxStates) {
                        full = true;
                        return;
                    }
                    child = static_cast<std::uint32_t>(nodes.size());
                    nodes.push_back({key.low, current, key.high, static_cast<std::uint8_t>(childG)});
                    table.insert(child, hash);
                } else {
                    nodes[child].g = static_cast<std::uint8_t>(childG);
                    nodes[child].parent = current;
                }
                // The tables never drop by more than one a move, so nothing
                // still open can beat a clear at the current bound.
                if (childH == 0 && childG == f) goal = child;
                else open.push(childG + childH, childG, child);
            });
        }
        if (full) {
            result.outcome = Outcome::GaveUp;
            result.reason = "more than " + std::to_string(options.maxStates) + " states";
            result.statesStored = nodes.size();
            return finish();
        }
    }
    result.statesStored = nodes.size();
    if (goal == NO_NODE) {
        result.outcome = Outcome::Unsolvable;
        result.reason = "no state within reach clears the stage";
        return finish();
    }
    std::vector<Positions> path;
    for (std::uint32_t n = goal; n != NO_NODE; n = nodes[n].parent) path.push_back(unpack({nodes[n].low, nodes[n].high}));
    std::reverse(path.begin(), path.end());
    result.outcome = Outcome::Solved;
    result.moves = static_cast<int>(path.size()) - 1;
    result.keys = keysOfPath(pr, path);
    return finish();
}

std::vector<int> interlockedColours(const StageCodes& codes) {
    const Problem pr = makeProblem(codes);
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
            pairMoves(others, a, b, false, emit);
            placePair(others, a, b, CELL_EMPTY);
        });
        if (distance[pr.start[s] * CELLS + pr.start[s + 1]] == UNREACHABLE) locked.push_back(c);
    }
    return locked;
}

Replay replayKeys(const StageCodes& codes, std::string_view keys) {
    Puzzle puzzle;
    placeWalls(puzzle);
    setUpStage(puzzle, codes);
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

// The hint's cache: the clears of the last few hints, position by position.
#include <algorithm>
#include <string_view>

#include "rules/puzzle.h"
#include "solver/hint.h"
#include "solver/keys.h"

namespace solver {

// A position on a clear: the pieces and the selected piece before key `key`,
// after `moves` moves.
struct HintCache::Step {
    BoardGrid board;
    PiecePositions pieces;
    Selection selected;
    std::size_t key;
    int moves;
};

struct HintCache::Clear {
    GoalGridArray goals;
    int goalTotal;
    Hint hint;
    std::vector<Step> steps;
};

HintCache::HintCache(std::size_t clears) : capacity_(std::max<std::size_t>(clears, 1)) {}
HintCache::~HintCache() = default;

bool HintCache::answerFrom(const Clear& clear, const Position& position, Hint& hint) {
    if (clear.goals != position.layout.goalGrid || clear.goalTotal != position.layout.goalTotal) return false;
    // The last step with these pieces: the one before the next move's key,
    // whatever the player selected on the way to it.
    const Step* at = nullptr;
    for (const Step& s : clear.steps)
        if (s.pieces == position.layout.piecePos && s.board == position.layout.board) at = &s;
    if (!at) return false;
    hint = clear.hint;
    hint.fromCache = true;
    if (hint.kind == HintKind::Unsolvable) return true;
    hint.keys = selectionKeys(position.selected.colour, position.selected.index, at->selected.colour,
                              at->selected.index) +
                clear.hint.keys.substr(at->key);
    hint.moves = clear.hint.moves - at->moves;
    hint.lowerBound = std::max(clear.hint.lowerBound - at->moves, 0);
    if (hint.kind == HintKind::Fewest) hint.lowerBound = hint.moves;
    return true;
}

bool HintCache::find(const Position& position, Hint& hint) const {
    std::lock_guard<std::mutex> hold(mutex_);
    for (auto c = clears_.rbegin(); c != clears_.rend(); ++c)
        if (answerFrom(*c, position, hint)) return true;
    return false;
}

void HintCache::remember(const Position& position, const Hint& hint) {
    if (hint.kind == HintKind::None) return;
    Clear clear{position.layout.goalGrid, position.layout.goalTotal, hint, {}};
    clear.hint.fromCache = false;
    Puzzle puzzle = puzzleOf(position.layout, position.selected);
    auto step = [&](std::size_t key) {
        clear.steps.push_back({puzzle.board, puzzle.piecePos, selectionOf(puzzle), key,
                               puzzle.moveCount});
    };
    step(0);
    for (std::size_t k = 0; k < hint.keys.size(); ++k) {
        const KeyOutcome o = applyKey(puzzle, std::string_view(hint.keys).substr(k, 1));
        if (o.cleared) break;
        step(k + 1);
    }
    std::lock_guard<std::mutex> hold(mutex_);
    clears_.push_back(std::move(clear));
    if (clears_.size() > capacity_) clears_.erase(clears_.begin());
}

void HintCache::clear() {
    std::lock_guard<std::mutex> hold(mutex_);
    clears_.clear();
}

}  // namespace solver

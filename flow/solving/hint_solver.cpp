// A hint from the game's written-out position, by the solver (see hint_solver.h).
#include "flow/solving/hint_solver.h"

#include <algorithm>
#include <thread>

#include "solver/hint.h"
#include "solver/position.h"

namespace {

// The clears of the last hints: a continuation the player follows is
// answered at once.
solver::HintCache& cache() {
    static solver::HintCache kept;
    return kept;
}

HintKind kindOf(solver::HintKind k) {
    switch (k) {
    case solver::HintKind::Fewest: return HintKind::Fewest;
    case solver::HintKind::Found: return HintKind::Found;
    case solver::HintKind::Unsolvable: return HintKind::Unsolvable;
    case solver::HintKind::None: break;
    }
    return HintKind::Nothing;
}

HintAnswer answerOf(const solver::Hint& h) { return {kindOf(h.kind), h.moves, h.lowerBound, h.keys}; }

}  // namespace

HintAnswer solveHint(const std::string& text, int budgetMs, const std::atomic<bool>& cancel,
                     const std::function<void(const HintAnswer&)>& better) {
    solver::Position p;
    std::string error;
    if (!solver::readPosition(text, p, error)) return {};
    solver::HintBudget budget;
    budget.milliseconds = budgetMs;
    // The game's own thread goes on beside it.
    budget.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() - 1));
    return answerOf(solver::hint(p, budget, &cancel, [&](const solver::Hint& h) { better(answerOf(h)); }, &cache()));
}


// The hint worked out by the solver (see hint_solver.h).
#include "flow/solving/hint_solver.h"

#include <algorithm>
#include <thread>

#include "solver/hint.h"
#include "solver/hint_codec.h"

namespace {

// The clears of the last hints: a continuation the player follows is
// answered at once.
solver::HintCache& cache() {
    static solver::HintCache kept;
    return kept;
}

// The hint's budget: the game's own thread goes on beside it.
solver::HintBudget budgetOf(int milliseconds) {
    solver::HintBudget budget;
    budget.milliseconds = milliseconds;
    budget.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() - 1));
    return budget;
}

}  // namespace

std::string SolvingHint::solve(int budgetMs, const std::atomic<bool>& cancel,
                               const std::function<void(const std::string&)>& better) const {
    return solver::hintText(solver::hint(
        position_, budgetOf(budgetMs), &cancel, [&](const solver::Hint& h) { better(solver::hintText(h)); },
        &cache()));
}

// The watch shares the hint's cache: a clear it finds answers the next hint at once.
std::string SolvingHint::watch(int budgetMs, const std::atomic<bool>& cancel) const {
    return solver::hintText(solver::watch(position_, budgetOf(budgetMs), &cancel, &cache()));
}

std::unique_ptr<HintTask> solvingHintTask() { return std::make_unique<SolvingHint>(positionInPlay()); }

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

}  // namespace

std::string SolvingHint::solve(int budgetMs, const std::atomic<bool>& cancel,
                               const std::function<void(const std::string&)>& better) const {
    solver::HintBudget budget;
    budget.milliseconds = budgetMs;
    // The game's own thread goes on beside it.
    budget.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() - 1));
    return solver::hintText(solver::hint(
        position_, budget, &cancel, [&](const solver::Hint& h) { better(solver::hintText(h)); }, &cache()));
}

std::unique_ptr<HintTask> solvingHintTask() { return std::make_unique<SolvingHint>(positionInPlay()); }

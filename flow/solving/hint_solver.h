// The hint worked out by the solver here, for the programs that do it
// themselves (the desktop, Windows and the runner; the page's worker is a
// program of its own).
#pragma once
#include <memory>

#include "flow/hint.h"

class SolvingHint : public GameHint {
public:
    using GameHint::GameHint;
    bool solvesHere() const override { return true; }
    std::string solve(int budgetMs, const std::atomic<bool>& cancel,
                      const std::function<void(const std::string&)>& better) const override;
    std::string watch(int budgetMs, const std::atomic<bool>& cancel) const override;
};

// A task for the position in play that works itself out.
std::unique_ptr<HintTask> solvingHintTask();

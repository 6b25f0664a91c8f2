// The game's side of the hint: a task for the position in play, taken as a
// value when a host asks, that says what the picture shows of each answer.
#pragma once
#include <memory>

#include "platform/hint.h"
#include "solver/hint.h"
#include "solver/position.h"

// The position the hint is for, and its view: the piece to take next and
// the way it goes, and a line (the line says when a later answer is shorter).
// This task works nothing out itself: the page's worker does; the programs
// that work hints out themselves make SolvingHint (flow/solving/).
class GameHint : public HintTask {
public:
    explicit GameHint(const solver::Position& position) : position_(position) {}
    std::string position() const override;
    bool solvesHere() const override { return false; }
    std::string solve(int budgetMs, const std::atomic<bool>& cancel,
                      const std::function<void(const std::string&)>& better) const override;
    std::string watch(int budgetMs, const std::atomic<bool>& cancel) const override;
    HintView view(const std::string& answer) override;
    std::string report(const std::string& answer) override;

protected:
    const solver::Position position_;

private:
    HintView viewOf(const solver::Hint& answer) const;
};

// The position in play now.
solver::Position positionInPlay();
// A task for it.
std::unique_ptr<HintTask> gameHintTask();

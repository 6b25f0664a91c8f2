// The page's hint worker's program: the solver alone, over the puzzle's rules,
// in a Web Worker of its own (web/hint_worker.js), so the game never waits
// for it. It takes the position as the game writes it (a board's code) and
// answers with the best hint of its budget as the game's hint text, telling
// the worker of each better one on the way.
#include <emscripten.h>

#include <string>

#include "solver/hint.h"
#include "solver/hint_codec.h"
#include "solver/position.h"

namespace {

// The clears of the last hints: a continuation the player follows is answered at once.
solver::HintCache cache;

}  // namespace

// Each better answer, to the page, with the number of the request it answers
// (the worker sets it on the program).
EM_JS(void, nemotas_hint_better, (const char* answer), {
    postMessage({number: Module['hintNumber'], answer: UTF8ToString(answer), last: false});
});

// The hint for a position within budgetMs of real time, as the game's hint
// text ("none" for a position it cannot read); watch: the dead-end watch's
// search, which ends at the first clear it finds.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nemotas_hint(const char* position, int budgetMs, int watch) {
    static std::string answer;
    solver::Position p;
    std::string error;
    if (!solver::readPosition(position ? position : "", p, error)) {
        answer = solver::hintText(solver::Hint{});
        return answer.c_str();
    }
    solver::HintBudget budget;
    budget.milliseconds = budgetMs;
    budget.threads = 1;
    if (watch) {
        answer = solver::hintText(solver::watch(p, budget, nullptr, &cache));
        return answer.c_str();
    }
    const solver::Hint h = solver::hint(
        p, budget, nullptr, [](const solver::Hint& better) { nemotas_hint_better(solver::hintText(better).c_str()); }, &cache);
    answer = solver::hintText(h);
    return answer.c_str();
}

// The page's hint worker's program: the solver alone, over the puzzle's rules,
// in a Web Worker of its own (web/hint_worker.js), so the game never waits
// for it. It takes the game's state dump and answers with the best hint of
// its budget, telling the worker of each better one on the way.
#include <emscripten.h>

#include <string>

#include "solver/hint.h"
#include "solver/position.h"

namespace {

// The clears of the last hints: a continuation the player follows is answered at once.
solver::HintCache cache;

std::string json(const solver::Hint& h) {
    std::string keys;
    for (const char c : h.keys) keys += c == '\r' ? std::string("\\r") : std::string(1, c);
    return std::string("{\"kind\": \"") + solver::hintKindText(h.kind) + "\", \"moves\": " + std::to_string(h.moves) +
           ", \"lowerBound\": " + std::to_string(h.lowerBound) + ", \"keys\": \"" + keys + "\"}";
}

}  // namespace

// Each better answer, to the page, with the number of the request it answers
// (the worker sets it on the program).
EM_JS(void, nemotas_hint_better, (const char* answer), {
    postMessage({number: Module['hintNumber'], answer: JSON.parse(UTF8ToString(answer)), last: false});
});

// The hint for a state dump within budgetMs of real time, as JSON: kind,
// moves, lowerBound, keys ("none" for a position it cannot read).
extern "C" EMSCRIPTEN_KEEPALIVE const char* nemotas_hint(const char* position, int budgetMs) {
    static std::string answer;
    solver::Position p;
    std::string error;
    if (!solver::readPosition(position ? position : "", p, error)) {
        answer = json(solver::Hint{});
        return answer.c_str();
    }
    solver::HintBudget budget;
    budget.milliseconds = budgetMs;
    budget.threads = 1;
    const solver::Hint h = solver::hint(
        p, budget, nullptr, [](const solver::Hint& better) { nemotas_hint_better(json(better).c_str()); }, &cache);
    answer = json(h);
    return answer.c_str();
}

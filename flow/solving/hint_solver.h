// The solver's side of the game's hint, for the programs that work hints out
// themselves (the desktop, Windows and the runner; the page's worker has a
// program of its own): a position written out by the game, solved.
#pragma once
#include "platform/hint.h"

HintAnswer solveHint(const std::string& position, int budgetMs, const std::atomic<bool>& cancel,
                     const std::function<void(const HintAnswer&)>& better);

// The hint as text: one JSON object that carries an answer between the
// search's thread and the game, from the page's worker to the page's game,
// and into the runner's hint:FILE. Written and read by this one pair.
#pragma once
#include <string>
#include <string_view>

#include "solver/hint.h"

namespace solver {

// What the game says of an answer besides the solver's fields: the line the
// picture shows and the continuation in the key script's words.
struct HintWords {
    std::string line;
    std::string script;
};

// {"kind": ..., "moves": ..., "lowerBound": ..., "keys": ...} and, with
// words, "script" and "line".
std::string hintText(const Hint& hint, const HintWords* words = nullptr);

// The fields of hintText back (kind, moves, lower bound, keys); false, with
// the hint left as none, for a text that is no hint.
bool readHintText(std::string_view text, Hint& hint);

}  // namespace solver

// The hint for the position in play (see hint.h). A hint is worked out from
// the position written out when it was asked for, so that a thread (or the
// page's worker) may work on it while the game goes on; its view is drawn on
// the game's thread, and a host takes a hint away at the next key, so the
// position in play is still the one it was asked for.
#include "flow/hint.h"


#include "flow/state_dump.h"
#include "platform/key_table.h"
#include "rules/move_rule.h"
#include "screen/geometry.h"
#include "rules/game_state.h"

namespace {

std::string position() { return gameStateJson(); }

int directionOf(char logged) {
    switch (logged) {
    case LOGGED_UP: return DIR_UP;
    case LOGGED_RIGHT: return DIR_RIGHT;
    case LOGGED_DOWN: return DIR_DOWN;
    case LOGGED_LEFT: return DIR_LEFT;
    default: return 0;
    }
}

// "Space x2", "Return, Space x5": the selection keys in runs.
std::string pressesOf(std::string_view keys) {
    std::string out;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i;
        while (j < keys.size() && keys[j] == keys[i]) ++j;
        const std::string name = keys[i] == LOGGED_OTHER_PIECE ? "Return" : "Space";
        out += (out.empty() ? "" : ", ") + name + (j - i > 1 ? " x" + std::to_string(j - i) : "");
        i = j;
    }
    return out;
}

std::string lineOf(const HintAnswer& a) {
    switch (a.kind) {
    case HintKind::Fewest:
        if (a.moves == 0) return "Hint: cleared: any key";
        return "Hint: " + std::to_string(a.moves) + (a.moves == 1 ? " move" : " moves") + " to go (fewest)";
    case HintKind::Found: return "Hint: about " + std::to_string(a.moves) + " to go (not proved fewest)";
    case HintKind::Unsolvable: return "Hint: no clear from here";
    case HintKind::Nothing: break;
    }
    return "Hint: none found in time";
}

HintView view(const std::string&, const HintAnswer& a) {
    HintView v;
    v.line = lineOf(a);
    v.script = keytable::scriptWords(a.keys);
    if (a.keys.empty()) return v;
    // The selection keys in front lead to the piece whose move comes first.
    std::size_t n = 0;
    Selection s{game.puzzle.controlledColour, game.puzzle.controlledIndex};
    while (n < a.keys.size() && (a.keys[n] == LOGGED_NEXT_COLOUR || a.keys[n] == LOGGED_OTHER_PIECE)) {
        s = a.keys[n] == LOGGED_NEXT_COLOUR ? afterSpace(s) : afterReturn(s);
        ++n;
    }
    if (n == a.keys.size()) return v;
    const Rect box = pieceBox(game.puzzle.piecePos[s.colour][s.index]);
    v.piece = true;
    v.boxX = box.x;
    v.boxY = box.y;
    v.boxW = box.dx + 1;
    v.boxH = box.dy + 1;
    v.presses = pressesOf(std::string_view(a.keys).substr(0, n));
    v.direction = directionOf(a.keys[n]);
    return v;
}

}  // namespace

HintProvider gameHintProvider() {
    HintProvider p;
    p.position = position;
    p.view = view;
    return p;
}

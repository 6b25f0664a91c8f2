// The hint for the position in play (see hint.h). The position is taken when
// a host asks, as a value; a thread (or the page's worker) may work on it
// while the game goes on, and everything the picture shows of an answer is
// about that position, whatever the game does meanwhile.
#include "flow/hint.h"

#include "files/formats/board_code.h"
#include "platform/key_table.h"
#include "rules/game_state.h"
#include "rules/move_rule.h"
#include "screen/geometry.h"
#include "solver/hint_codec.h"

namespace {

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

std::string lineOf(const solver::Hint& a) {
    switch (a.kind) {
    case solver::HintKind::Fewest:
        if (a.moves == 0) return "Hint: cleared: any key";
        return "Hint: " + std::to_string(a.moves) + (a.moves == 1 ? " move" : " moves") + " to go (fewest)";
    case solver::HintKind::Found: return "Hint: about " + std::to_string(a.moves) + " to go (not proved fewest)";
    case solver::HintKind::Unsolvable: return "Hint: no clear from here";
    case solver::HintKind::None: break;
    }
    return "Hint: none found in time";
}

}  // namespace

std::string GameHint::position() const { return boardCode({position_.layout, position_.selected}); }

std::string GameHint::solve(int, const std::atomic<bool>&, const std::function<void(const std::string&)>&) const {
    return solver::hintText(solver::Hint{});
}

std::string GameHint::watch(int, const std::atomic<bool>&) const { return solver::hintText(solver::Hint{}); }

namespace {

Outlook outlookOf(solver::HintKind kind) {
    switch (kind) {
    case solver::HintKind::Fewest:
    case solver::HintKind::Found: return Outlook::Clear;
    case solver::HintKind::Unsolvable: return Outlook::DeadEnd;
    case solver::HintKind::None: break;
    }
    return Outlook::Open;
}

}  // namespace

HintView GameHint::view(const std::string& answer) {
    solver::Hint a;
    solver::readHintText(answer, a);
    return viewOf(a);
}

HintView GameHint::viewOf(const solver::Hint& a) const {
    HintView v;
    v.line = lineOf(a);
    v.script = keytable::scriptWords(a.keys);
    v.outlook = outlookOf(a.kind);
    if (a.keys.empty()) return v;
    // The selection keys in front lead to the piece whose move comes first.
    std::size_t n = 0;
    Selection s = position_.selected;
    while (n < a.keys.size() && (a.keys[n] == LOGGED_NEXT_COLOUR || a.keys[n] == LOGGED_OTHER_PIECE)) {
        s = a.keys[n] == LOGGED_NEXT_COLOUR ? afterSpace(s) : afterReturn(s);
        ++n;
    }
    if (n == a.keys.size()) return v;
    const Rect box = pieceBox(position_.layout.piecePos[s.colour][s.index]);
    v.piece = true;
    v.boxX = box.x;
    v.boxY = box.y;
    v.boxW = box.dx + 1;
    v.boxH = box.dy + 1;
    v.presses = pressesOf(std::string_view(a.keys).substr(0, n));
    v.direction = directionOf(a.keys[n]);
    return v;
}

std::string GameHint::report(const std::string& answer) {
    solver::Hint a;
    solver::readHintText(answer, a);
    const HintView v = viewOf(a);
    const solver::HintWords words{v.line, v.script};
    return solver::hintText(a, &words);
}

solver::Position positionInPlay() { return {layoutOf(game.puzzle), selectionOf(game.puzzle)}; }

std::unique_ptr<HintTask> gameHintTask() { return std::make_unique<GameHint>(positionInPlay()); }

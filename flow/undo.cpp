// Undo and redo: the board set up again from where undo reaches back to and
// its logged keys fed through the dispatcher again, all but the last move,
// without slides or tones; then the board drawn once. The pieces, the
// selection, the counts and the log are then exactly what typing the keys
// that remain would have made of them. Redo puts back what undo took, for as
// long as the position stays as the last undo or redo left it.
#include <optional>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "rules/game_state.h"
#include "screen/screen.h"

namespace {

// Where undo reaches back to besides the board's start: the puzzle as it
// stood when the log last went on at its first entry (from there it
// overwrites its oldest keys), or when L began to replay over such a log.
std::optional<Puzzle> wrapPoint;

// What undo took (the logged keys, a character each), the last taken on
// top, and the puzzle the last undo or redo left: the list holds while the
// puzzle stays so.
std::vector<std::string> takenBack;
std::optional<Puzzle> leftBy;

// The lines fit the two rows of the host's line area.
void say(const std::string& line) { host().gameNote(line); }

std::string movesNow() {
    const int n = game.puzzle.moveCount;
    return std::to_string(n) + (n == 1 ? " move" : " moves") + " now";
}

// The keys logged since where undo reaches back to, a character each.
std::string keysSinceStart() {
    const MoveLog& log = game.puzzle.moveLog;
    std::string keys;
    for (int n = 1; n < log.writeIndex; ++n) keys += log.entries[n];
    return keys;
}

void placeStart(Puzzle& p) {
    if (wrapPoint) p = *wrapPoint;
    else placeBoardAgain(p);
}

// How many of the keys come before the last one that moved a piece; 0 when
// none did. Selections and refused moves after it go with it.
std::size_t beforeLastMove(const std::string& keys) {
    Puzzle p = game.puzzle;
    placeStart(p);
    std::size_t last = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int moves = p.moveCount;
        applyKey(p, std::string_view(&keys[i], 1));
        if (p.moveCount != moves) last = i;
    }
    return last;
}

// The board from where undo reaches back to, these keys fed through the
// dispatcher unseen, then the board and its status drawn as the last of
// them would have left them.
void restore(const std::string& keys) {
    placeStart(game.puzzle);
    replayQuietly(keys);
    // The counts as after a key, also where no key is left to replay.
    settleAfterKey(game.puzzle);
    // At once: no frame shows the board half drawn, and the old machine's
    // pace of drawing does not hold the player up.
    const TimeStandsStill still;
    redrawBoard();
    if (game.puzzle.moveCount > 0) showMoveCount();
    showRemainingGoals();
    showLogPosition();
    tellHost(GameNews::Kind::Restored);
    leftBy = game.puzzle;
}

bool redoHolds() { return leftBy && *leftBy == game.puzzle && !takenBack.empty(); }

void undo() {
    if (!redoHolds()) takenBack.clear();
    std::string keys = keysSinceStart();
    if (keys.empty()) {
        say(wrapPoint ? "Undo: the log keeps no older moves" : "Undo: this is the board's start");
        return;
    }
    const std::size_t kept = beforeLastMove(keys);
    takenBack.push_back(keys.substr(kept));
    keys.resize(kept);
    restore(keys);
    if (!keys.empty()) say("Undo: a move taken back, " + movesNow());
    else if (wrapPoint) say("Undo: as far back as the log goes");
    else say("Undo: back at the board's start");
}

void redo() {
    if (!redoHolds()) {
        takenBack.clear();
        say("Redo: nothing to put back");
        return;
    }
    const std::string keys = keysSinceStart() + takenBack.back();
    takenBack.pop_back();
    restore(keys);
    say("Redo: a move put back, " + movesNow());
}

}  // namespace

void newBoardForUndo() {
    wrapPoint.reset();
    takenBack.clear();
    leftBy.reset();
}

void logWrapped() { wrapPoint = game.puzzle; }

void replayStartsOnWrappedLog() {
    wrapPoint = game.puzzle;
    wrapPoint->moveLog = MoveLog{};
}

void actOnRequest(keytable::Action request) {
    if (request == keytable::Action::Undo) undo();
    else if (request == keytable::Action::Redo) redo();
}

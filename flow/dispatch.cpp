// The key dispatcher: what one key does. The puzzle decides and changes the
// board; the dispatcher shows the outcome and acts on the keys that are not
// moves of the puzzle.
#include "files/files.h"
#include "flow/flow.h"
#include "platform/host.h"
#include "platform/key_table.h"
#include "screen/screen.h"
#include "screen/sprites.h"

namespace {

// The puzzle reads the last character of a key's text: the code letters of
// the machine's cursor keys must be the letters it logs as moves.
static_assert(keytable::CODE_UP == LOGGED_UP && keytable::CODE_DOWN == LOGGED_DOWN &&
              keytable::CODE_RIGHT == LOGGED_RIGHT && keytable::CODE_LEFT == LOGGED_LEFT);

bool replaying = false;
// Keys fed back for undo and redo: the model only, nothing drawn, no tone, no news.
bool quiet = false;

// The common end of every key but Q.
void refreshStatus() {
    settleAfterKey(game.puzzle);
    if (quiet) return;
    showRemainingGoals();
    showLogPosition();
    tellHost(GameNews::Kind::Moved);
}


// L: the current stage's procedure file, replayed on its start position
// (unless the log is at its first entry, as right after a set-up), every key
// through the dispatcher exactly as a typed one.
void loadAndReplay() {
    game.keyText = stageKeyText();
    if (game.puzzle.moveLog.writeIndex != 1) {
        setUpStage(game.keyText);
        showNewBoard();
    }
    // A log that went past its last entry holds older keys: the replay
    // starts over them, and undo reaches back to here.
    const bool overWrappedLog = game.puzzle.moveLog.writeIndex == 1 && !game.puzzle.moveLog.entries[1].empty();
    if (!loadProcedureFile()) return;
    if (overWrappedLog) replayStartsOnWrappedLog();
    const GameBusy busy(BUSY_REPLAY);
    replaying = true;
    struct Done {
        ~Done() { replaying = false; }
    } done;
    MoveLog& log = game.puzzle.moveLog;
    int r = 1;
    bool wrapped = false;  // the rebuilt log went past its last entry
    for (; r <= LOG_CAPACITY + 1 && !log.entries[r].empty(); ++r) {
        const int before = log.writeIndex;
        game.keyText = log.entries[r];
        dispatchKey(game.keyText);
        // A set-up empties the log as well, which ends the replay.
        if (log.writeIndex < before && !log.entries[1].empty()) wrapped = true;
    }
    // The replayed keys that the dispatcher did not log again (a line feed, a
    // refused move) leave as many entries of the file behind the rebuilt log;
    // they are no keys of this replay, and a clear must not save them.
    if (!wrapped)
        for (int n = log.writeIndex; n < r; ++n) log.entries[n].clear();
}

}  // namespace

bool replayInProgress() { return replaying; }

void replayQuietly(std::string_view keys) {
    quiet = true;
    struct Done {
        ~Done() { quiet = false; }
    } done;
    for (const char k : keys) {
        game.keyText = std::string(1, k);
        dispatchKey(game.keyText);
    }
}

void dispatchKey(std::string keyText) {
    if (!quiet) drawCharacter(SPRITE_AT_REST);
    const int writtenBefore = game.puzzle.moveLog.writeIndex;
    const KeyOutcome outcome = applyKey(game.puzzle, keyText);
    if (writtenBefore == LOG_CAPACITY && game.puzzle.moveLog.writeIndex == 1) logWrapped();
    // From here a close keeps the clear at once: its slide and celebration
    // are still to come.
    if (outcome.cleared) noteClearToKeep();
    switch (outcome.kind) {
    case KeyKind::Select:
        if (!quiet) showSelection(outcome);
        break;
    case KeyKind::Move:
        if (!quiet) showMove(outcome);
        break;
    case KeyKind::Quit:
        // When the scores cannot be kept the game goes on, so that the player
        // can make room and press Q again.
        if (!saveScoreFile()) break;
        clearScreen();
        endProgram(0);
    case KeyKind::RandomStage:
        generateRandomStage();
        showNewBoard();
        break;
    case KeyKind::ChooseStage:
        setUpStage(keyText);
        showNewBoard();
        break;
    case KeyKind::Load:
        // An L inside a procedure file would load the same file again without
        // end: it is passed over like a key the dispatcher does not know.
        if (!replaying) loadAndReplay();
        break;
    case KeyKind::Other: break;
    }
    refreshStatus();
}


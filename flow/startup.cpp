// Start-up and the key-wait loop with the character's idle and wake-up animations.
#include <cstdio>
#include <optional>

#include "files/files.h"
#include "flow/flow.h"
#include "platform/error_line.h"
#include "platform/host.h"
#include "platform/sjis.h"
#include "screen/geometry.h"
#include "screen/screen.h"
#include "screen/sprites.h"
#include "screen/texts.h"

namespace {

struct IdleStep {
    double at;
    double fromHz;
    double stepHz;
    int tones;
    int sprite;
};
// The falling sweeps of the four idle steps and the picture each leaves.
constexpr IdleStep IDLE_STEPS[] = {
    {32000, 1200, 20, 11, 1},
    {44000, 1000, 20, 11, 2},
    {56000, 500, 4, 26, 3},
    {57000, 600, 4, 26, 4},
};

void idleStep(const IdleStep& s) {
    for (int k = 0; k < s.tones; ++k) playTone(s.fromHz - k * s.stepHz, 0.1);
    drawCharacter(s.sprite);
}


void discardPendingKeys() {
    while (!readKey().empty()) {
    }
}

void wakeUp() {
    drawCharacter(SPRITE_WAKE_UP);
    const Point at = characterAt(controlledCell(game.puzzle));
    for (int k = 0; k < 10; ++k) {
        playTone(1000, 0.3);
        putBitmap(at.x, at.y, spriteBank[SPRITE_WAKE_UP], PUT_XOR);
        countingPause(701);
        playTone(1500, 0.3);
    }
    beep();
}

// A lock file that is no file leaves the data set unguarded: a second game
// would play beside this one and write its table over this one's newer bests.
// The player is told which file it is and what to do; nothing is written.
[[noreturn]] void refuseLockFile(const std::string& name, const std::string& what) {
    const Texts& t = texts();
    const std::string message = t.lockNotAFile + name + " (" + what + ")";
    printText(message, true);
    printText(t.deleteAndRunAgain, true);
    endWithMessage(message + "\n" + t.deleteAndRunAgain, 4);
}

// Above the title box, in a line that nothing else of the game uses once it
// runs, for the whole run: the board and the panels stay as they are.
constexpr int NOTICE_ROW = 1;
constexpr int NOTICE_COLUMN = 54;

void abortGame() {
    abandonOpenFile();
    setTextColour(7);
    clearScreen();
    endProgram(0);
}

}  // namespace

void fillGoalSymbols() {
    const char* symbols[5][2] = {{"▽▼", "▲△"}, {"□■", "■□"}, {"◇◆", "◆◇"}, {"○●", "●○"}, {"☆★", "★☆"}};
    for (int i = 0; i < 5; ++i) game.goalSymbols[i] = {utf8ToSjis(symbols[i][0]), utf8ToSjis(symbols[i][1])};
}

void fillStageNumberTexts() {
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        char text[8];
        std::snprintf(text, sizeof text, "%02d", n);
        game.stageNumberTexts[n] = text;
    }
}

void startUp(const std::string& commandLine) {
    const Texts& t = texts();
    seedRandom(secondsSinceMidnight());
    openGameScreen();
    const std::optional<std::string> suffix = dataSetSuffixOf(commandLine);
    if (!suffix) {
        setTextColour(7);
        printText(t.badDataSet, true);
        endWithMessage(t.badDataSet, 2);
    }
    game.dataSetSuffix = *suffix;
    host().dataSetChosen(game.dataSetSuffix.empty() ? std::string() : game.dataSetSuffix.substr(1));
    // A host that ships the data files itself puts them in place.
    host().shippedFileWanted(SPRITE_FILE_NAME, "", "");
    const std::string stages = stageFileName(game.dataSetSuffix);
    if (game.dataSetSuffix.empty()) host().shippedFileWanted(stages, "", "");
    else host().shippedFileWanted(stages, stageFileName(""), scoreFileName(game.dataSetSuffix));
    setTextColour(7);
    printText(t.bannerTitle, true);
    setTextColour(6);
    printText(t.bannerLine, true);
    sleepOrKey(1);
    fillGoalSymbols();
    loadScoreFile();
    loadSprites();
    loadStageFile();
    // One live game per data set: a second one would write its whole table
    // over the first one's newer bests. Taken once the data files are loaded,
    // so that a start that ends at a loader leaves no lock file, and before
    // anything is written. Holding the lock, no other game can be writing
    // this data set, so a temporary file of ours is a killed write's.
    std::string reason;
    const std::string lockName = lockFileName(game.dataSetSuffix);
    const LockStatus lock = lockDataSet(lockName, reason);
    if (lock == LockStatus::Busy) {
        printText(t.dataSetInUse, true);
        endWithMessage(t.dataSetInUse, 4);
    }
    if (lock == LockStatus::NotAFile) refuseLockFile(lockName, reason);
    if (lock == LockStatus::Held) removeStaleTemporaries(writtenDataFileNames(game.dataSetSuffix));
    if (lock == LockStatus::Failed)
        errorLine({"nemotas: cannot lock the data set with ", lockName, " (", reason,
                   "); the game plays without the lock"});
    // In a folder that takes no new file no save can succeed: the game plays,
    // and says so once, instead of at every clear and at Q alone.
    const bool scoresKept = folderTakesNewFiles(lockName);
    if (!scoresKept) errorLine({"nemotas: no file can be made in this folder: scores will not be kept"});
    game.puzzle.controlledColour = 1;
    game.puzzle.controlledIndex = 1;
    fillStageNumberTexts();
    clearScreen();
    game.keyText = std::string(1, '1');  // not assigned from a literal, on which GCC 12 warns falsely
    placeWalls(game.puzzle);
    drawFixedScreen();
    setUpStage(game.keyText);
    // A board a player shared, played as a random board is; a code that
    // cannot be read leaves stage 1, and the player is told why.
    std::string refused;
    if (!boardToStartOn().empty() && !setUpBoardOfCode(boardToStartOn(), refused))
        refused = "Board code refused: " + refused;
    showNewBoard();
    if (!refused.empty()) host().gameNote(refused);
    if (!scoresKept) {
        setTextColour(4);
        locateText(NOTICE_ROW, NOTICE_COLUMN);
        printText(t.scoresNotKept, false);
    }
    trapKey(KEY_STOP, abortGame, true);
    trapKey(KEY_HELP, showHelp, true);
}


void keyWaitLoop() {
    for (;;) {
        discardPendingKeys();
        game.idleCounter = 0;
        for (;;) {
            game.keyText = readKey();
            if (game.idleCounter < 57001) game.idleCounter += 1;
            for (const IdleStep& s : IDLE_STEPS)
                if (game.idleCounter == s.at) idleStep(s);
            if (game.idleCounter == 57000) game.idleCounter = 55000;
            if (game.keyText.empty()) {
                // A host's request (undo, redo) acts at rest, as a key would.
                const keytable::Action request = takeGameRequest();
                if (request == keytable::Action::Text) continue;
                actOnRequest(request);
                break;
            }
            fillControlledBox();
            if (game.idleCounter > 50000) wakeUp();
            dispatchKey(game.keyText);
            break;
        }
        // The stage-clear sequence ends by starting this loop again.
        if (isCleared(game.puzzle)) runStageClear();
    }
}



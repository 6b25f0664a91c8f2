// Start-up and the key-wait loop with the character's idle and wake-up animations.
#include <cctype>

#include "files/files.h"
#include "flow/flow.h"
#include "platform/sjis.h"
#include "rules/rules.h"
#include "screen/screen.h"
#include "screen/texts.h"

namespace {

// The data-set suffix of the command line: its first character after the
// blanks, made a capital. Only a letter or a digit names a data set, since it
// becomes part of file names.
bool takeDataSetSuffix(const std::string& commandLine) {
    std::string text = commandLine;
    const std::size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first);
    const std::size_t cr = text.find('\r');
    if (cr != std::string::npos) text.resize(cr);
    if (text.empty()) {
        game.dataSetSuffix.clear();
        return true;
    }
    char c = text[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    game.dataSetSuffix = std::string("_") + c;
    return true;
}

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

}  // namespace

void fillControlledBox() {
    const Cell at = controlledCell();
    fillBox(48 * at.x - 40, 48 * at.y - 39, 45, 45, game.controlledColour);
}

void drawCharacter(int sprite) {
    fillControlledBox();
    const Cell at = controlledCell();
    putBitmap(48 * at.x - 38, 48 * at.y - 38, game.spriteBank[sprite], PUT_OR);
}

void fillGoalSymbols() {
    const char* symbols[5][2] = {{"▽▼", "▲△"}, {"□■", "■□"}, {"◇◆", "◆◇"}, {"○●", "●○"}, {"☆★", "★☆"}};
    for (int i = 0; i < 5; ++i) game.goalSymbols[i] = {utf8ToSjis(symbols[i][0]), utf8ToSjis(symbols[i][1])};
}

void fillStageNumberTexts() {
    for (int n = 1; n <= STAGES; ++n) game.stageNumberTexts[n] = (n < 10 ? "0" : "") + std::to_string(n);
}

void startUp(const std::string& commandLine) {
    const Texts& t = texts();
    seedRandom(secondsSinceMidnight());
    openGameScreen();
    if (!takeDataSetSuffix(commandLine)) {
        setTextColour(7);
        printText(t.badDataSet, true);
        endWithMessage(t.badDataSet, 2);
    }
    setTextColour(7);
    printText(t.bannerTitle, true);
    setTextColour(6);
    printText(t.bannerLine, true);
    sleepOrKey(1);
    // One live game per data set: a second one would write its whole table
    // over the first one's newer bests. Holding the lock, no other game can be
    // writing this data set, so a temporary file of ours is a killed write's.
    std::string reason;
    const LockStatus lock = lockDataSet(lockFileName(), reason);
    if (lock == LockStatus::Busy) {
        printText(t.dataSetInUse, true);
        endWithMessage(t.dataSetInUse, 4);
    }
    if (lock == LockStatus::Held) removeStaleTemporaries(writtenDataFileNames());
    fillGoalSymbols();
    loadScoreFile();
    loadSprites();
    loadStageFile();
    game.controlledColour = 1;
    game.controlledIndex = 1;
    fillStageNumberTexts();
    clearScreen();
    game.keyText = "1";
    drawFixedScreen();
    setUpStage(game.keyText);
    redrawBoard();
    trapKey(KEY_STOP, abortGame, true);
    trapKey(KEY_HELP, showHelp, true);
}

void discardPendingKeys() {
    while (!readKey().empty()) {
    }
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
            if (game.keyText.empty()) continue;
            fillControlledBox();
            if (game.idleCounter > 50000) wakeUp();
            dispatchKey(game.keyText);
            break;
        }
        // The stage-clear sequence ends by starting this loop again.
        if (game.piecesHome == game.goalTotal) runStageClear();
    }
}

void wakeUp() {
    drawCharacter(5);
    const Cell at = controlledCell();
    for (int k = 0; k < 10; ++k) {
        playTone(1000, 0.3);
        putBitmap(48 * at.x - 38, 48 * at.y - 38, game.spriteBank[5], PUT_XOR);
        countingPause(701);
        playTone(1500, 0.3);
    }
    beep();
}

void abortGame() {
    abandonOpenFile();
    setTextColour(7);
    clearScreen();
    endProgram(0);
}

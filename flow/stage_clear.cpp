// The celebration of a cleared stage, and the record of a new best.
#include "files/files.h"
#include "flow/flow.h"
#include "screen/geometry.h"
#include "screen/screen.h"
#include "screen/sprites.h"
#include "screen/texts.h"

namespace {

struct ClearToKeep {
    bool pending = false;
    double bestBefore = 0;  // the stage's best when the board was cleared
};
ClearToKeep clear;

// A new best of the clear now, if it is one: recorded with its date, the table
// shown (within the sequence), its procedure file written. A board without
// goals (what a damaged stage file leaves), or one that stood cleared before
// its first move, is celebrated but proves no skill: its 0 moves would wipe
// out the real best for good, and its empty log the stage's replay. A board
// from a code is no stage of the table: its clear is no stage's best.
void keepTheClear(bool showTable) {
    const bool counts = game.puzzle.goalTotal > 0 && game.puzzle.moveCount > 0 && !boardFromCode();
    const bool better = clear.pending && counts && game.puzzle.moveCount < clear.bestBefore;
    if (better) {
        game.bestScores.bestMoves[game.stageNumber] = game.puzzle.moveCount;
        game.bestScores.bestDate[game.stageNumber] = dateText() + ":" + timeText();
        if (showTable) drawBestScoreTable();
        saveProcedureFile();
    }
    clear.pending = false;
}

}  // namespace

void noteClearToKeep() {
    if (clear.pending) return;
    clear.pending = true;
    clear.bestBefore = game.bestScores.bestMoves[game.stageNumber];
}

void dropClearToKeep() { clear.pending = false; }

bool keepForClose() {
    // Only a board that still stands cleared (a replay may go on past the key that cleared it).
    const Puzzle& p = game.puzzle;
    if (clear.pending && countHome(p.board, p.goalGrid) == p.goalTotal) keepTheClear(false);
    clear.pending = false;
    return writeScoreFile();
}

void runStageClear() {
    const GameBusy busy(BUSY_CLEAR);
    noteClearToKeep();
    tellHost(GameNews::Kind::Cleared);
    const Cell at = controlledCell(game.puzzle);
    const Cell corner{1, 1};
    const int clearColour = static_cast<int>(6 * randomUnit()) + 1;
    const Rect cornerBox = pieceBox(corner);
    fillBox(cornerBox.x, cornerBox.y, cornerBox.dx, cornerBox.dy, clearColour);
    fillBox(102, 103, 240, 240, clearColour);
    const int sprite = static_cast<int>(6 * randomUnit());
    const Point picture = characterAt(corner);
    putBitmap(picture.x, picture.y, spriteBank[sprite], PUT_OR);
    setTextColour(0);
    // The character leaves the controlled piece. On cell (1, 1) the box was
    // filled before the picture was put there, and filling it again would
    // leave the enlargement empty.
    if (!(at == corner)) {
        const Rect box = pieceBox(at);
        fillBox(box.x, box.y, box.dx, box.dy, clearColour);
    }
    for (int k = 1; k <= 16; ++k) {
        locateText(k + 6, 13);
        printText(texts().clearBox[k], false);
    }
    // The picture of cell (1, 1) five times as large, row by row to rising tones.
    for (int j = 10; j <= 47; ++j) {
        playTone(30.0 * j, 0.2);
        for (int i = 10; i <= 49; ++i) fillBox(5 * i + 68, 5 * j + 60, 5, 5, readPixel(i, j));
    }
    playTone(1550, 5);
    playTone(1100, 2);
    playTone(1550, 5);
    playTone(1100, 2);
    playTone(1550, 10);
    keepTheClear(true);
    waitKey();
    game.keyText = stageKeyText();
    setUpStage(game.keyText);
    showNewBoard();
}

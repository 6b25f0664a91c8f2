// The celebration of a cleared stage, and the record of a new best.
#include "files/files.h"
#include "flow/flow.h"
#include "rules/rules.h"
#include "screen/screen.h"
#include "screen/texts.h"

void runStageClear() {
    const Cell at = controlledCell();
    const int clearColour = static_cast<int>(6 * randomUnit()) + 1;
    fillBox(8, 9, 45, 45, clearColour);
    fillBox(102, 103, 240, 240, clearColour);
    const int sprite = static_cast<int>(6 * randomUnit());
    putBitmap(10, 10, game.spriteBank[sprite], PUT_OR);
    setTextColour(0);
    // The character leaves the controlled piece. On cell (1, 1) the box was
    // filled before the picture was put there, and filling it again would
    // leave the enlargement empty.
    if (!(at.x == 1 && at.y == 1)) fillBox(48 * at.x - 40, 48 * at.y - 39, 45, 45, clearColour);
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
    if (game.moveCount < game.bestScores.bestMoves[game.stageNumber]) {
        game.bestScores.bestMoves[game.stageNumber] = game.moveCount;
        game.bestScores.bestDate[game.stageNumber] = dateText() + ":" + timeText();
        drawBestScoreTable();
        saveProcedureFile();
    }
    waitKey();
    const std::string n = std::to_string(game.stageNumber);
    game.keyText = n.substr(n.size() - 1);
    setUpStage(game.keyText);
    redrawBoard();
}

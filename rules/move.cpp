// A move on screen: the mirrored step worked out by the rule, then the slide.
#include "rules/rules.h"

void movePiece(int direction) {
    const int c = game.controlledColour;
    const int i = game.controlledIndex;
    const Cell from1 = game.piecePos[c][i];
    const int p = partnerIndex(i);
    const Cell from2 = game.piecePos[c][p];
    const Step step = directionStep(direction);
    const MovePlan plan = planMove(game.board, from1, from2, direction);
    if (plan.refused) {
        beep();
        return;
    }
    const int dx2 = plan.partnerMoves ? -step.dx : 0;
    const int dy2 = plan.partnerMoves ? -step.dy : 0;
    // Each capture is the piece's box with the 2-pixel gap around it.
    const Bitmap first = captureBlock(48 * from1.x - 42, 48 * from1.y - 41, 49, 49);
    const Bitmap second = captureBlock(48 * from2.x - 42, 48 * from2.y - 41, 49, 49);
    playTone(800, 0.2);
    // Every put moves the picture by its margin, which wipes the last one's trail.
    for (int s = 2; s <= 48; s += 2) {
        putBitmap(48 * from1.x - 42 + s * step.dx, 48 * from1.y - 41 + s * step.dy, first, PUT_PSET);
        putBitmap(48 * from2.x - 42 + s * dx2, 48 * from2.y - 41 + s * dy2, second, PUT_PSET);
    }
    playTone(1600, 0.2);
    applyMove(game.board, from1, from2, plan);
    game.piecePos[c][i] = plan.controlledTo;
    game.piecePos[c][p] = plan.partnerTo;
    ++game.moveCount;
    setTextColour(7);
    locateText(10, 63);
    printText(wideNumberText(game.moveCount), false);
}

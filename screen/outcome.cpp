// A key's outcome on the screen: the character handed to another piece, or
// the two pictures of a move sliding to their new cells.
#include "rules/game_state.h"
#include "screen/geometry.h"
#include "screen/screen.h"
#include "screen/sprites.h"

void showSelection(const KeyOutcome& o) {
    const Cell from = game.puzzle.piecePos[o.before.colour][o.before.index];
    const Rect box = pieceBox(from);
    fillBox(box.x, box.y, box.dx, box.dy, o.before.colour);
    if (o.selectionChanged) {
        if (o.keyChar == LOGGED_NEXT_COLOUR) {
            playTone(1200, 0.4);
            playTone(1000, 0.4);
        } else {
            playTone(760, 0.4);
            playTone(1000, 0.4);
        }
    }
    const Point at = characterAt(game.puzzle.piecePos[o.after.colour][o.after.index]);
    putBitmap(at.x, at.y, spriteBank[SPRITE_AT_REST], PUT_OR);
}

void showMove(const KeyOutcome& o) {
    if (o.move != MoveResult::Moved) {
        beep();  // the first cell is not free, or both would enter one cell
        return;
    }
    const Step step = directionStep(o.direction);
    const int partnerDx = o.partnerTo.x - o.partnerFrom.x;
    const int partnerDy = o.partnerTo.y - o.partnerFrom.y;
    const Rect first = slideArea(o.controlledFrom);
    const Rect second = slideArea(o.partnerFrom);
    // The first capture also holds the character standing on the controlled piece.
    const Bitmap controlled = captureBlock(first.x, first.y, first.dx, first.dy);
    const Bitmap partner = captureBlock(second.x, second.y, second.dx, second.dy);
    playTone(800, 0.2);
    for (int s = SLIDE_STEP; s <= CELL_PITCH; s += SLIDE_STEP) {
        putBitmap(first.x + s * step.dx, first.y + s * step.dy, controlled, PUT_PSET);
        putBitmap(second.x + s * partnerDx, second.y + s * partnerDy, partner, PUT_PSET);
    }
    playTone(1600, 0.2);
    showMoveCount();
}

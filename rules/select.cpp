// Handing the character to another piece: Space the next colour, Return the partner.
#include "rules/rules.h"

// Repaints the controlled piece's box in its own colour, which wipes the character, moves control
// on a space or carriage return, then ORs the character onto the piece now controlled; with other
// keys it reappears where it was.
void selectPiece(const std::string& keyText) {
    Cell at = controlledCell();
    fillBox(48 * at.x - 40, 48 * at.y - 39, 45, 45, game.controlledColour);
    const Selection now{game.controlledColour, game.controlledIndex};
    if (keyText == " ") {
        const Selection next = afterSpace(now);
        game.controlledColour = next.colour;
        game.controlledIndex = next.index;
        playTone(1200, 0.4);
        playTone(1000, 0.4);
    }
    if (keyText == "\r") {
        game.controlledIndex = afterReturn(now).index;
        playTone(760, 0.4);
        playTone(1000, 0.4);
    }
    at = controlledCell();
    putBitmap(48 * at.x - 38, 48 * at.y - 38, game.spriteBank[0], PUT_OR);
}

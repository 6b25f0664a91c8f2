// A position to give a hint from: the game's state dump, or a board in the
// command line's notation with the piece the character stands on.
#pragma once
#include <string>

#include "rules/stage_layout.h"

namespace solver {

struct Position {
    StageLayout layout;
    Selection selected;
};

// Reads either form; on a fault, false with a message that names it.
//  - the state dump of nemotas-headless: one JSON object with at least
//    "board", "goalGrid", "piecePos", "goalTotal", "controlledColour" and
//    "controlledIndex";
//  - a board in the --board notation, optionally followed by a blank and the
//    selected piece as COLOUR,INDEX (default 1,1);
//  - a board's code (files/formats/board_code.h), selection and all.
bool readPosition(const std::string& text, Position& position, std::string& error);
// Whether a text that is no state dump is a board's code: it has none of the
// slashes that part the rows of the board notation.
bool isBoardCode(const std::string& text);

// The stage codes of a board in the --board notation; on a fault, false with
// a message that starts "the board: ".
bool codesOfBoard(const std::string& board, StageCodes& codes, std::string& error);

// A layout in the --board notation (the pieces of a colour are numbered by
// their cells when it is read back).
std::string compactBoardOf(const StageLayout& layout);

// The board notation with a selection: the same as the second form above.
bool positionOfBoard(const std::string& board, const std::string& selection, Position& position, std::string& error);

}  // namespace solver

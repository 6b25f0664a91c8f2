// Board codes: a board and the piece the character stands on as a short text
// of URL-safe characters that players copy, paste and send as links.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/stage_layout.h"

// The value a code carries. A StageLayout holds everything a board is: the
// obstacles and pieces on the playing area, the goal grid, each piece's cell
// by its index, and the goal total apart from the goal cells (two goal items
// naming one cell leave one goal cell but count twice). Its repairedPieces
// belongs to reading a stage's codes and is 0 in a board read from a code.
struct SharedBoard {
    StageLayout layout;
    Selection selected;
};

// A code is its version letter, then the board's fields and a check over
// them, six bits a character in A-Z a-z 0-9 - _.
constexpr char BOARD_CODE_VERSION = 'A';
constexpr std::size_t BOARD_CODE_LENGTH = 42;

// The code of a board the game can hold: twelve pieces on cells of their own,
// at most two goal cells a colour, at most twelve obstacles, none under a
// piece. Every board a stage file or the random generator sets up is one,
// and stays one whatever moves are made on it.
std::string boardCode(const SharedBoard& board);

struct BoardCodeRead {
    bool accepted = false;
    std::string reason;  // why it was refused, in words for a player
    SharedBoard board;   // the wall ring around the playing area, as a stage's layout has it
};

// Reads a code back to exactly the board it was made of. Blanks, tabs and
// line ends around the code (a pasted line) are ignored. Refused: a foreign
// character, another version, a code cut short or too long, a check that
// does not match, and a board that no stage can hold. Each board has one
// code, so an accepted code is the very text boardCode gives its board.
BoardCodeRead readBoardCode(std::string_view text);

// The numbers a code carries, before anything is checked of what they say;
// boardCode writes a board's fields and readBoardCode reads them back. A
// cell is numbered 8 (y - 1) + x - 1: rows from the top, cells from the left.
struct BoardCodeFields {
    int selected = 0;              // 2 (colour - 1) + index - 1; 4 bits
    int goalTotal = 0;             // 4 bits
    std::array<int, 12> pieces{};  // colour 1 index 1, colour 1 index 2, ...: a cell number; 6 bits each
    // Two slots a colour in the same order: 0 for none, else 1 + the cell
    // number; the filled slots first, the lower cell first. 7 bits each.
    std::array<int, 12> goals{};
    std::uint64_t obstacles = 0;   // bit n for cell number n
};
// The code of any fields, each cut to its bits: so that a test can write a
// code of a board that no game holds.
std::string packBoardCode(const BoardCodeFields& fields);

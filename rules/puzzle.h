// The puzzle as one value: the board, the goals, the twelve pieces, the piece
// the character stands on, the move count and the move log; and the one
// function that applies a key to it and says what happened. Nothing here
// draws or sounds: the game shows what applyKey returns, the solver searches
// with it, and both therefore play by exactly the same rule.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "rules/move_rule.h"
#include "rules/stage_layout.h"

constexpr int LOG_CAPACITY = 2000;

// The key codes the move log holds: Space, Return and the code letters of the
// cursor keys. The game looks only at the last character of a key's text, so
// the letters H, P, M and K typed on the keyboard move as the cursor keys do.
constexpr char LOGGED_NEXT_COLOUR = ' ';
constexpr char LOGGED_OTHER_PIECE = '\r';
constexpr char LOGGED_UP = 'H';
constexpr char LOGGED_DOWN = 'P';
constexpr char LOGGED_RIGHT = 'M';
constexpr char LOGGED_LEFT = 'K';

struct MoveLog {
    // entries[1..2001], each empty or one character; 2001 is never written.
    std::array<std::string, LOG_CAPACITY + 2> entries{};
    int writeIndex = 1;
    friend bool operator==(const MoveLog&, const MoveLog&) = default;
};

struct Puzzle {
    BoardGrid board{};
    GoalGridArray goalGrid{};
    PiecePositions piecePos{};
    int controlledColour = 1;
    int controlledIndex = 1;
    int moveCount = 0;
    int goalTotal = 0;
    int piecesHome = 0;
    MoveLog moveLog;
    friend bool operator==(const Puzzle&, const Puzzle&) = default;
};

// What a key does, decided by the last character of its text, in this order:
// Space and Return select, Q quits, the code letters move, R makes a random
// board, a digit chooses a stage, L loads the stage's replay; anything else
// does nothing.
enum class KeyKind { Select, Quit, Move, RandomStage, ChooseStage, Load, Other };

// The letter the log holds for a direction.
char directionCode(int direction);

enum class MoveResult {
    Blocked,  // the cell in front of the controlled piece is not empty: nothing logged
    Refused,  // both pieces would enter one cell: logged, nothing moves
    Moved,
};
// What the partner did: stepped the opposite way, or was held back by what
// stands where it would have stepped.
enum class PartnerStep { Moves, HeldByWall, HeldByObstacle, HeldByPiece };

struct KeyOutcome {
    KeyKind kind = KeyKind::Other;
    char keyChar = 0;
    // Select and Move: the controlled piece before and after the key.
    Selection before;
    Selection after;
    // Select: false for a longer key text that merely ends in a blank or a
    // carriage return; it is logged but selects nothing.
    bool selectionChanged = false;
    // Move.
    int direction = 0;
    MoveResult move = MoveResult::Blocked;
    PartnerStep partner = PartnerStep::Moves;
    Cell controlledFrom, controlledTo, partnerFrom, partnerTo;
    // After the key every goal holds a piece of its colour.
    bool cleared = false;
};

// Applies one key: logs the keys that change the position, selects or moves,
// then settles the counts (settleAfterKey). Keys of the other kinds change
// nothing here; the game acts on them and settles again.
KeyOutcome applyKey(Puzzle& puzzle, std::string_view keyText);

// The end of every key: after its 2000th entry the log goes on at entry 1,
// and the pieces standing on goals of their colour are counted again.
void settleAfterKey(Puzzle& puzzle);
bool isCleared(const Puzzle& puzzle);

// The wall ring, once at start-up; set-ups clear only the playing area.
void placeWalls(Puzzle& puzzle);

// After every set-up of a board: the log is emptied and the character stands
// on colour 1, index 1.
void startBoard(Puzzle& puzzle);

// The board, goals and pieces of a puzzle as a layout, as a stage's codes give
// one; and the piece it has selected.
StageLayout layoutOf(const Puzzle& puzzle);
Selection selectionOf(const Puzzle& puzzle);
// And a puzzle at a layout with this piece selected: no moves made, the log
// empty, the pieces at home counted.
Puzzle puzzleOf(const StageLayout& layout, Selection selected);

inline Cell controlledCell(const Puzzle& p) { return p.piecePos[p.controlledColour][p.controlledIndex]; }

// The stage a key text chooses: "1" .. "9" and "0" for 10; any other text, a
// longer one ending in a digit too, is stage 1.
int stageOfKeyText(std::string_view keyText);

// A board given whole (a random board's start again, a board read from its
// code): its cells, goals and pieces in the playing area; the counts start at 0.
void placeLayout(Puzzle& puzzle, const StageLayout& layout);

// A stage of the table on the board: the playing area cleared, then the
// goals, the pieces and the obstacles of its codes; the counts start at 0.
// (The game's setUpStage chooses the stage, announces it and calls this.)
void placeStage(Puzzle& puzzle, const StageCodes& codes);

// A random board: twelve goals, twelve pieces and 1..12 obstacles on cells
// drawn with randomUnit (uniform in [0, 1)): x then y, each 1..8, drawn again
// until the cell will do. Goals first (colour 1 index 1 .. colour 6 index 2),
// then pieces in the same order, then the obstacle count, then the obstacles.
// (The game's generateRandomStage calls this and announces the board.)
void placeRandomBoard(Puzzle& puzzle, const std::function<double()>& randomUnit);

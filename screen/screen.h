// The screen of the game: the fixed screen, the board and its status fields,
// the best-score table, and how a key's outcome is shown (slide, tones).
#pragma once
#include <string>
#include <vector>

#include "platform/host.h"
#include "rules/puzzle.h"

void drawFixedScreen();
// Draws the board of a new set-up and its status lines; the caller has
// emptied the log and put the character on colour 1, index 1 (startBoard).
void redrawBoard();
void drawBestScoreTable();

// The character's picture on the controlled piece, over a fresh box; and the
// box alone, which removes any picture.
void drawCharacter(int sprite);
void fillControlledBox();

// The status fields.
std::string wideNumberText(int n);
void showRemainingGoals();   // row 8: goals still open
void showMoveCount();        // row 10
void showLogPosition();      // row 25: the move log's write index
void showStageLine(int stage);
void showRandomStageLine();

// The host hears of a change of the position (GameNews), with the move count
// and the pieces' boxes as they stand; stage: the board a SetUp shows (0 for
// a random board).
void tellHost(GameNews::Kind kind, int stage = 0);
// The twelve pieces' boxes where the board shows them, as the news carries them.
std::vector<PieceBox> pieceBoxes();

// What the player is told when undo and redo must wait (GameBusy, platform/host.h).
// Each fits the two rows of the host's line area.
constexpr const char* BUSY_KEY_LIST = "Undo and redo wait for the key list to close";
constexpr const char* BUSY_REPLAY = "Undo and redo wait for the replay to end";
constexpr const char* BUSY_CLEAR = "Undo and redo wait for the clear to end";
constexpr const char* BUSY_MESSAGE = "Undo and redo wait for the message to go";

// A key's outcome: the selection with its tones; a move's slide with its
// tones, or the beep of a refusal.
void showSelection(const KeyOutcome& outcome);
void showMove(const KeyOutcome& outcome);

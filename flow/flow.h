// Game flow: start-up, the key-wait loop, dispatch, help, stage clear; and the
// set-ups of a board, which the screen then shows.
#pragma once
#include <string>
#include <string_view>

#include "platform/key_table.h"
#include "rules/puzzle.h"

void startUp(const std::string& commandLine);
// Start-up's tables: the goal marks and the two-digit stage numbers.
void fillGoalSymbols();
void fillStageNumberTexts();
void keyWaitLoop();

void dispatchKey(std::string keyText);
// True while the keys of a procedure file are being replayed.
bool replayInProgress();
// Logged keys (a character each) fed through the dispatcher as a replay
// feeds them, but with nothing drawn, no tone and no news: the model alone
// (undo and redo).
void replayQuietly(std::string_view keys);

// A stage of the table by its key text, announced on the stage line; and a
// random board. Each is followed by showNewBoard.
void setUpStage(const std::string& keyText);
void generateRandomStage();
// A board a player shared, by its code, announced as a random board is;
// false with the code's fault (in words for a player) when it is refused.
bool setUpBoardOfCode(const std::string& code, std::string& reason);
// After every set-up: the log emptied, the character on colour 1, index 1
// (on a board from a code, on the code's piece), and the whole board drawn.
void showNewBoard();
// The board shown was set up from a code: no stage of the table.
bool boardFromCode();
// The current board's start again, on this puzzle, as its set-up left it:
// the stage as its digit sets it up, a random board as it was drawn, a board
// from a code as its code gives it. Nothing is drawn.
void placeBoardAgain(Puzzle& puzzle);
// The code of the board in play, as players send it; empty before the first board.
std::string boardCodeInPlay();
// The key text that sets the current stage up again: the last digit of its
// number, "0" for stage 10.
std::string stageKeyText();

void showHelp();
void runStageClear();

// A clear to keep: from the key that leaves every piece home (noted by the
// dispatcher) until the clear sequence has recorded its best and written its
// procedure file; a new board drops it.
void noteClearToKeep();
void dropClearToKeep();
// What a close of the window (or the end of the player's session) keeps, at
// once: the best of a clear still to keep and its procedure file, then the
// score file. True when the score file was written.
bool keepForClose();

// Undo and redo (flow/undo.cpp). They reach back to the board's start, or
// to where its log last went past its last entry; the dispatcher and the
// set-ups tell them when that is.
void newBoardForUndo();            // a board was set up: its start
void logWrapped();                 // the log went on at its first entry
void replayStartsOnWrappedLog();   // L replays over a wrapped log from here
// A host's request (Action::Undo or Redo), taken by the key-wait loop.
void actOnRequest(keytable::Action request);

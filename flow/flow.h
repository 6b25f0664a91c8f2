// Game flow: start-up, the key-wait loop, dispatch, help, stage clear; and the
// set-ups of a board, which the screen then shows.
#pragma once
#include <string>

void startUp(const std::string& commandLine);
// Start-up's tables: the goal marks and the two-digit stage numbers.
void fillGoalSymbols();
void fillStageNumberTexts();
void keyWaitLoop();

void dispatchKey(std::string keyText);
// True while the keys of a procedure file are being replayed.
bool replayInProgress();

// A stage of the table by its key text, announced on the stage line; and a
// random board. Each is followed by showNewBoard.
void setUpStage(const std::string& keyText);
void generateRandomStage();
// After every set-up: the log emptied, the character on colour 1, index 1,
// and the whole board drawn.
void showNewBoard();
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

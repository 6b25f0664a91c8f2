// Game flow: start-up, the key-wait loop, dispatch and move log, help, stage clear.
#pragma once
#include <string>

void startUp(const std::string& commandLine);
// Start-up's tables: the goal marks and the two-digit stage numbers.
void fillGoalSymbols();
void fillStageNumberTexts();
void keyWaitLoop();
void discardPendingKeys();
void wakeUp();
void abortGame();
void drawCharacter(int sprite);
void fillControlledBox();

void dispatchKey(std::string keyText);
void refreshStatus();
void logKey(char character);
void clearMoveLog();

void showHelp();
void runStageClear();

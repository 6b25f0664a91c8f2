// The puzzle's operations over GameState: board-wide steps, moves, selection,
// stage set-up and random boards.
#pragma once
#include <string>

#include "rules/game_state.h"

void placeWalls();
void countPiecesHome();
std::string wideNumberText(int n);

void movePiece(int direction);
void selectPiece(const std::string& keyText);
void setUpStage(const std::string& keyText);
void generateRandomStage();

// The fixed screen, the board drawing and the sprite bank.
#pragma once

void drawFixedScreen();
void redrawBoard();
void loadSprites();

// The sprite bank of the run.
#include "screen/sprites.h"

SpriteBank spriteBank;

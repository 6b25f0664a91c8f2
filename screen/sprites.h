// The sprite bank: the seven 40 x 40 pictures of the sprite file, loaded
// once at start-up (files/sprite_file.cpp) and never changed.
#pragma once
#include <array>

#include "platform/platform.h"

constexpr int SPRITES = 7;
constexpr int SPRITE_AT_REST = 0;
constexpr int SPRITE_WAKE_UP = 5;
constexpr int SPRITE_OBSTACLE = 6;

using SpriteBank = std::array<Bitmap, SPRITES>;
extern SpriteBank spriteBank;

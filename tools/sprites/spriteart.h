// The sprite file ZUBA.CHR and its text art: conversion both ways, no I/O.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace spriteart {

// ZUBA.CHR has no header: sprites 0..6 one after another, 800 bytes each.
// A sprite is 40 x 40 pixels, its rows from the top; a row is four plane strips
// (attribute bit 0, 1, 2, 3), a strip 5 bytes, leftmost pixel in the high bit.
constexpr int SPRITE_SIZE = 40;
constexpr int SPRITE_COUNT = 7;
constexpr int STRIP_BYTES = SPRITE_SIZE / 8;
constexpr int ROW_BYTES = 4 * STRIP_BYTES;
constexpr int SPRITE_BYTES = SPRITE_SIZE * ROW_BYTES;
constexpr int FILE_BYTES = SPRITE_COUNT * SPRITE_BYTES;

// The roles of the pictures, by number.
constexpr int SPRITE_REST = 0;
constexpr int SPRITE_IDLE_FIRST = 1;
constexpr int SPRITE_IDLE_LAST = 4;
constexpr int SPRITE_WAKE = 5;
constexpr int SPRITE_OBSTACLE = 6;

// One picture: attribute 0..15 of pixel (x, y) at [y * SPRITE_SIZE + x].
using Picture = std::array<std::uint8_t, SPRITE_SIZE * SPRITE_SIZE>;
using Sheet = std::array<Picture, SPRITE_COUNT>;

inline std::uint8_t pixelAt(const Picture& p, int x, int y) {
    return p[static_cast<std::size_t>(y * SPRITE_SIZE + x)];
}

// A short name of each picture's role ("at rest", "obstacle", ...).
const char* pictureRole(int sprite);

// The art character of an attribute as decompile writes it:
// 0 '.', 7 'W', 8 '#', 15 'g', every other attribute its hex digit.
char attributeChar(int attribute);

// The attribute of an art character, -1 for a character that is not a pixel.
// Accepted: '.' 0, 'W' 7, '#' 8, 'g' 15, and the hex digits 0-9 and a-f.
int charAttribute(char c);

// The file's bytes of a sheet: exactly FILE_BYTES.
std::vector<std::uint8_t> encode(const Sheet& sheet);

// The sheet of a file's bytes; false with a message when the size is not FILE_BYTES.
bool decode(const std::vector<std::uint8_t>& bytes, Sheet& sheet, std::string* error);

// Reads the art text (syntax in spriteart.cpp and at the top of data/sprites.txt).
// On failure returns false and sets *error to "line N: what is wrong".
bool parseArt(const std::string& text, Sheet& sheet, std::string* error);

// The art text of a sheet; parseArt of it gives the same sheet back.
std::string formatArt(const Sheet& sheet);

}  // namespace spriteart

// A small PNG writer of our own: 8-bit RGB (or RGBA), deflate with fixed Huffman codes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The PNG file of a width x height picture; rgb holds 3 bytes (red, green, blue)
// a pixel, rows from the top, or 4 with alpha (red, green, blue, alpha) when
// channels is 4. Empty when the sizes do not fit the pixels.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgb, int channels = 3);

// Writes encodePng's file to path through a temporary file in the same directory,
// flushed and renamed over path, so a half-written PNG never replaces a good one.
// On failure returns false and, when error is given, says why (naming the file).
bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgb, std::string* error = nullptr);

// The machine's character generator: Shinonome 16-dot glyphs embedded at build time.
#pragma once
#include <cstdint>

// 8 x 16 glyph of a one-byte JIS X 0201 code (ASCII and half-width katakana):
// 16 bytes, one per row from the top, leftmost pixel in the high bit.
// Codes without a glyph give a blank glyph; never null.
const std::uint8_t* halfGlyph(std::uint8_t code);

// 16 x 16 glyph of a two-byte JIS X 0208 code (row byte << 8 | cell byte,
// 0x2121..0x7E7E): 32 bytes, two per row from the top, leftmost pixel in the
// high bit of the first byte. Codes without a glyph give a blank glyph.
const std::uint8_t* fullGlyph(std::uint16_t jis);

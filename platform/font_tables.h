// The glyph tables behind font.h, generated at build time by tools/font/fontconv
// from the Shinonome fonts; shared by the generator and the lookup.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/sjis.h"

constexpr std::size_t HALF_GLYPH_BYTES = 16;  // 8 x 16: one byte a row
constexpr std::size_t FULL_GLYPH_BYTES = 32;  // 16 x 16: two bytes a row
constexpr int JIS_ROWS = 94;                  // JIS X 0208 rows 0x21..0x7E
constexpr int JIS_CELLS = 94;                 // and cells 0x21..0x7E

// The place of a JIS X 0208 code in the tables by code,
// (row - 0x21) * 94 + cell - 0x21; -1 for a code outside the rows and cells.
inline int jisIndex(std::uint16_t jis) {
    return isJisX0208(jis) ? ((jis >> 8) - 0x21) * JIS_CELLS + ((jis & 0xFF) - 0x21) : -1;
}

// Glyph of every one-byte code; codes the font lacks hold a blank glyph.
extern const std::uint8_t HALF_GLYPHS[256][HALF_GLYPH_BYTES];

// Distinct two-byte glyphs, entry 0 blank, and for each JIS X 0208 code
// (at its jisIndex) the entry holding its glyph.
extern const std::uint8_t FULL_GLYPHS[][FULL_GLYPH_BYTES];
extern const std::size_t FULL_GLYPH_COUNT;
extern const std::uint16_t FULL_GLYPH_INDEX[JIS_ROWS * JIS_CELLS];

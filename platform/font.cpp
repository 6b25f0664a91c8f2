// The character generator: glyph lookup over the tables tools/font/fontconv
// generates from the Shinonome fonts at build time.
#include "platform/font.h"

#include "platform/font_tables.h"

const std::uint8_t* halfGlyph(std::uint8_t code) { return HALF_GLYPHS[code]; }

const std::uint8_t* fullGlyph(std::uint16_t jis) {
    const int row = jis >> 8, cell = jis & 0xFF;
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return FULL_GLYPHS[0];
    return FULL_GLYPHS[FULL_GLYPH_INDEX[(row - 0x21) * JIS_CELLS + (cell - 0x21)]];
}

// The character generator: glyph lookup over the tables tools/font/fontconv
// generates from the Shinonome fonts at build time.
#include "platform/font.h"

#include "platform/font_tables.h"

const std::uint8_t* halfGlyph(std::uint8_t code) { return HALF_GLYPHS[code]; }

const std::uint8_t* fullGlyph(std::uint16_t jis) {
    const int at = jisIndex(jis);
    return FULL_GLYPHS[at < 0 ? 0 : FULL_GLYPH_INDEX[at]];
}

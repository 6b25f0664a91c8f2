// The page's character generator (see host_browser_font.h): font.h over the
// page's two tables, in place of platform/font.cpp.
#include "platform/font.h"
#include "platform/hosts/host_browser_font.h"

const std::uint8_t* halfGlyph(std::uint8_t code) { return HALF_GLYPHS[code]; }

const std::uint8_t* fullGlyph(std::uint16_t jis) {
    const int at = jisIndex(jis);
    if (at < 0) return PAGE_RESIDENT_GLYPHS[0];
    const std::size_t glyph = PAGE_GLYPH_INDEX[at];
    return glyph < PAGE_RESIDENT_COUNT ? PAGE_RESIDENT_GLYPHS[glyph] : PAGE_LATER_GLYPHS[glyph - PAGE_RESIDENT_COUNT];
}

// For the page: where the later glyphs go, for a file of exactly their size;
// nullptr for any other size (a file of another build).
extern "C" std::uint8_t* nemotas_web_later_glyphs(int bytes) {
    return bytes == static_cast<int>(PAGE_LATER_COUNT * FULL_GLYPH_BYTES) ? PAGE_LATER_GLYPHS[0] : nullptr;
}

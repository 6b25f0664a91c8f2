// The page's character generator in two parts (the tables tools/web/page_glyphs
// writes, the lookup host_browser_font.cpp): the one-byte glyphs
// (font_tables.h's own), and the glyphs of every character the game's own
// texts and shipped stages hold, with the rows of kana, signs, digits and
// letters whole, are in the program; the other two-byte glyphs come after the
// first frame from a file of the site, and are blank until then.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/font_tables.h"

// For each JIS X 0208 code (at its jisIndex) its glyph: below
// PAGE_RESIDENT_COUNT one of the program's (0 blank), else PAGE_LATER_GLYPHS'
// entry number - PAGE_RESIDENT_COUNT.
extern const std::uint16_t PAGE_GLYPH_INDEX[JIS_ROWS * JIS_CELLS];
extern const std::uint8_t PAGE_RESIDENT_GLYPHS[][FULL_GLYPH_BYTES];
extern const std::size_t PAGE_RESIDENT_COUNT;
// Filled by the page when the file of the later glyphs has come.
extern std::uint8_t PAGE_LATER_GLYPHS[][FULL_GLYPH_BYTES];
extern const std::size_t PAGE_LATER_COUNT;

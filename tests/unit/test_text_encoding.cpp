// Shift-JIS conversion, full-width forms and the embedded font.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/sjis.h"

namespace {

// Renders bytes as two-digit uppercase hex with single spaces between, so "\x81\x40" becomes "81
// 40" and an empty text stays empty. Comparing these strings makes a failed expectation print
// readable codes where raw Shift-JIS would not display.
std::string hex(std::string_view bytes) {
    std::string out;
    const char* digits = "0123456789ABCDEF";
    for (char c : bytes) {
        // The cast must come before the shift: where char is signed, 0x81 is negative and b >> 4
        // would index before the start of digits.
        const auto b = static_cast<std::uint8_t>(c);
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The JIS code of a text holding exactly one two-byte character.
std::uint16_t jisOf(std::string_view utf8) {
    const std::string sjis = utf8ToSjis(utf8);
    EXPECT_EQ(sjis.size(), 2u) << utf8;
    // EXPECT_EQ records the failure but carries on, so this return keeps the indexing below inside
    // the string. Zero is no valid JIS code, and fullGlyph still gives a blank glyph for it, so a
    // glyph test can run on to its own checks.
    if (sjis.size() != 2) return 0;
    return sjisToJis(static_cast<std::uint8_t>(sjis[0]), static_cast<std::uint8_t>(sjis[1]));
}

// ---- Shift-JIS <-> JIS arithmetic ---------------------------------------------

TEST(SjisLead, BoundariesOfBothLeadRanges) {
    struct Case {
        std::uint8_t byte;
        bool lead;
    };
    // The values sit on both sides of each edge: 0x80/0x81, 0x9F/0xA0, 0xDF/0xE0 and 0xFC/0xFD.
    // The gap from 0xA0 to 0xDF matters because half-width katakana are single bytes there.
    const Case cases[] = {{0x00, false}, {0x40, false}, {0x7F, false}, {0x80, false}, {0x81, true},
                          {0x9F, true},  {0xA0, false}, {0xA1, false}, {0xDF, false}, {0xE0, true},
                          {0xEF, true},  {0xFC, true},  {0xFD, false}, {0xFF, false}};
    // The int conversion is for the message, since a uint8_t would be streamed as a character.
    for (const Case& c : cases) EXPECT_EQ(isSjisLead(c.byte), c.lead) << std::hex << int(c.byte);
}

TEST(SjisJis, KnownCodesBothWays) {
    struct Case {
        std::uint16_t sjis, jis;
    };
    // One lead byte covers two JIS rows: trails below 0x9F give the odd row, the rest the even
    // one. For 0x889F the lead is 7 past 0x81, so the row is 0x21 + 2 * 7 = 0x2F, plus 1 for the
    // trail 0x9F, which gives 0x30 with cell 0x21. High leads continue from there, so 0xE0 counts
    // as 31 past the start and yields row 0x5F.
    const Case cases[] = {
        {0x8140, 0x2121},  // first code: ideographic space
        {0x817E, 0x215F},  // last trail before the 0x7F gap
        {0x8180, 0x2160},  // first trail after it
        {0x819E, 0x217E},  // last cell of an odd row
        {0x819F, 0x2221},  // first cell of the even row
        {0x81FC, 0x227E},
        {0x849F, 0x2821},  // box drawing
        {0x889F, 0x3021},  // first kanji of level 1
        {0x9FFC, 0x5E7E},  // last code of the low lead range
        {0xE040, 0x5F21},  // first code of the high lead range
        {0xEFFC, 0x7E7E},  // last code of JIS X 0208
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sjisToJis(static_cast<std::uint8_t>(c.sjis >> 8), static_cast<std::uint8_t>(c.sjis & 0xFF)), c.jis)
            << std::hex << c.sjis;
        EXPECT_EQ(jisToSjis(c.jis), c.sjis) << std::hex << c.jis;
    }
}

// Goes beyond JIS X 0208 on purpose: leads from 0xF0 up map to rows 0x7F to 0x98, and the
// arithmetic must still invert there. That is why only the cell byte is range-checked below, not
// the row.
TEST(SjisJis, EveryTwoByteCodeRoundTrips) {
    std::set<std::uint16_t> seen;
    // The counter is an int because a uint8_t would wrap from 0xFF to 0 and the loop would not
    // end.
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        if (!isSjisLead(static_cast<std::uint8_t>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const std::uint16_t jis = sjisToJis(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
            // ASSERT leaves the test at the first bad code, so one broken formula does not print
            // thousands of failures.
            ASSERT_GE(jis & 0xFF, 0x21) << std::hex << lead << ' ' << trail;
            ASSERT_LE(jis & 0xFF, 0x7E) << std::hex << lead << ' ' << trail;
            ASSERT_EQ(jisToSjis(jis), lead << 8 | trail) << std::hex << jis;
            seen.insert(jis);
        }
    }
    // 60 lead bytes of 188 trails each, all distinct.
    EXPECT_EQ(seen.size(), 60u * 188u);
}

TEST(SjisJis, InvalidPairsAndCodesGiveZero) {
    // Trails run from 0x40 to 0xFC without 0x7F, so these three miss by the gap and by one at
    // either end. The fourth pair has a valid trail but a byte that is no lead.
    EXPECT_EQ(sjisToJis(0x81, 0x7F), 0);
    EXPECT_EQ(sjisToJis(0x81, 0x3F), 0);
    EXPECT_EQ(sjisToJis(0x81, 0xFD), 0);
    EXPECT_EQ(sjisToJis(0xA0, 0x40), 0);
    // Cells run from 0x21 to 0x7E and rows start at 0x21: these codes fall just below the first
    // cell, just above the last cell and just below the first row. Zero can signal failure because
    // no valid code has a zero byte.
    EXPECT_EQ(jisToSjis(0x2120), 0);
    EXPECT_EQ(jisToSjis(0x217F), 0);
    EXPECT_EQ(jisToSjis(0x2021), 0);
    EXPECT_EQ(jisToSjis(0x0000), 0);
}

// ---- UTF-8 <-> Shift-JIS ---------------------------------------------------------

TEST(Utf8ToSjis, KnownCharacters) {
    struct Case {
        const char* utf8;
        const char* sjis;
    };
    const Case cases[] = {
        {"A", "A"},
        {"ｱ", "\xB1"},
        {"｡", "\xA1"},
        {"ﾟ", "\xDF"},
        {"　", "\x81\x40"},
        {"！", "\x81\x49"},
        {"ア", "\x83\x41"},
        {"ク", "\x83\x4E"},
        {"移", "\x88\xDA"},
        {"亜", "\x88\x9F"},
        {"─", "\x84\x9F"},
        {"│", "\x84\xA0"},
        {"┌", "\x84\xA1"},
        {"┐", "\x84\xA2"},
        {"┘", "\x84\xA3"},
        {"└", "\x84\xA4"},
        {"├", "\x84\xA5"},
        {"┬", "\x84\xA6"},
        {"┤", "\x84\xA7"},
        {"┴", "\x84\xA8"},
        {"┼", "\x84\xA9"},
        {"☆", "\x81\x99"},
        {"★", "\x81\x9A"},
        {"○", "\x81\x9B"},
        {"●", "\x81\x9C"},
        {"◇", "\x81\x9E"},
        {"◆", "\x81\x9F"},
        {"□", "\x81\xA0"},
        {"■", "\x81\xA1"},
        {"△", "\x81\xA2"},
        {"▲", "\x81\xA3"},
        {"▽", "\x81\xA4"},
        {"▼", "\x81\xA5"},
        // Both Unicode forms of the doubly-coded characters are accepted.
        {"－", "\x81\x7C"},  // U+FF0D
        {"−", "\x81\x7C"},   // U+2212
        {"～", "\x81\x60"},  // U+FF5E
        {"〜", "\x81\x60"},  // U+301C
        {"．", "\x81\x44"},
        {"ｶｰｿﾙ :", "\xB6\xB0\xBF\xD9 :"},
    };
    // Both sides pass through hex so that a mismatch shows the codes.
    for (const Case& c : cases) EXPECT_EQ(hex(utf8ToSjis(c.utf8)), hex(c.sjis)) << c.utf8;
}

TEST(Utf8ToSjis, TextsRoundTrip) {
    struct Case {
        const char* utf8;
        std::size_t sjisBytes;
    };
    // The expected size is one byte for each ASCII or half-width katakana character and two for
    // the others. The second text has 6 of the former and 7 of the latter, so 20 bytes; in the
    // "STAGE" text the voiced mark counts as a byte of its own. U+2212 and U+301C can't be used
    // here, as they come back as U+FF0D and U+FF5E.
    const Case cases[] = {
        {"クリアです！よくやったね　", 26},
        {"ｶｰｿﾙ :ネモちゃん移動", 6 + 2 * 7},
        {"┌──┬", 8},
        {"▽▼", 4},
        {"─│┌┐└┘├┤┬┴┼", 22},
        {"▽▼▲△□■◇◆○●☆★", 24},
        {"STAGE 12  ｽﾃｰｼﾞ", 10 + 5},
        {"", 0},
    };
    for (const Case& c : cases) {
        const std::string sjis = utf8ToSjis(c.utf8);
        EXPECT_EQ(sjis.size(), c.sjisBytes) << c.utf8;
        EXPECT_EQ(sjisToUtf8(sjis), c.utf8);
    }
}

TEST(Utf8ToSjis, EveryHalfWidthKatakanaIsOneByte) {
    for (std::uint32_t u = 0xFF61; u <= 0xFF9F; ++u) {
        // Builds the three-byte UTF-8 form by hand from 4, 6 and 6 bits. U+FF71 becomes EF BD B1,
        // and the expected single byte is 0xA1 + 0x10 = 0xB1.
        const std::string utf8{static_cast<char>(0xE0 | u >> 12), static_cast<char>(0x80 | (u >> 6 & 0x3F)),
                               static_cast<char>(0x80 | (u & 0x3F))};
        const std::string sjis = utf8ToSjis(utf8);
        // Has to be an ASSERT, because the next check reads sjis[0].
        ASSERT_EQ(sjis.size(), 1u) << std::hex << u;
        EXPECT_EQ(static_cast<std::uint8_t>(sjis[0]), 0xA1 + (u - 0xFF61));
        EXPECT_EQ(sjisToUtf8(sjis), utf8);
    }
}

TEST(Utf8ToSjis, UnmappableOrMalformedInputThrows) {
    const char* cases[] = {
        "é",                  // Latin-1, not in JIS X 0208
        "€",                  // U+20AC
        "①",                  // a vendor extension, not JIS X 0208
        "😀",                 // beyond the BMP
        "ネモé",              // one bad character spoils the text
        "\xFF",               // not UTF-8 at all
        "\x80",               // stray continuation byte
        "\xC0\x80",           // overlong NUL
        "\xE3\x82",           // cut short
        "\xE3\x82\x41",       // continuation missing (an A follows)
        "\xED\xA0\x80",       // surrogate
        "\xF4\x90\x80\x80",   // beyond U+10FFFF
    };
    // Bad input is rejected as a whole in this direction, whereas sjisToUtf8 substitutes U+FFFD
    // and goes on. The message uses hex because several inputs are not valid UTF-8.
    for (const char* c : cases) EXPECT_THROW(utf8ToSjis(c), std::invalid_argument) << hex(c);
}

// Two Unicode characters encode to each of these codes but only one can come back, so decoding
// settles on the full-width form.
TEST(SjisToUtf8, DoublyCodedCharactersReadAsFullWidthForms) {
    EXPECT_EQ(sjisToUtf8("\x81\x7C"), "－");  // U+FF0D
    EXPECT_EQ(sjisToUtf8("\x81\x60"), "～");  // U+FF5E
}

TEST(SjisToUtf8, InvalidBytesBecomeReplacementCharacters) {
    struct Case {
        const char* sjis;
        const char* utf8;
    };
    // What is consumed depends on the trail. After 0x81, a space or 0x7F cannot be a trail, so
    // only the lead is replaced and the next byte is read afresh. A well-formed pair with no
    // character, such as 0x85 0x40, is consumed whole and gives a single U+FFFD. The last literal
    // is split because "\x9FB" would be read as one longer hex escape.
    const Case cases[] = {
        {"\x80", "\uFFFD"},
        {"\xA0", "\uFFFD"},
        {"\xFD", "\uFFFD"},
        {"\x81", "\uFFFD"},                  // lead at the end
        {"\x81 A", "\uFFFD A"},               // lead without trail: the next byte is kept
        {"\x81\x7F", "\uFFFD\x7F"},
        {"\x85\x40", "\uFFFD"},              // unassigned row 9: one character
        {"\xF0\x40", "\uFFFD"},              // user-defined area
        {"A\x88\x9F" "B", "A亜B"},
    };
    for (const Case& c : cases) EXPECT_EQ(sjisToUtf8(c.sjis), c.utf8) << hex(c.sjis);
}

TEST(SjisToUtf8, EveryCharacterOfTheTableRoundTrips) {
    int characters = 0;
    for (int row = 0x21; row <= 0x7E; ++row) {
        for (int cell = 0x21; cell <= 0x7E; ++cell) {
            // Rows and cells both stay within 0x21 to 0x7E, so each code has a well-formed byte
            // pair and the decoder sees exactly one character.
            const std::uint16_t sjis = jisToSjis(static_cast<std::uint16_t>(row << 8 | cell));
            const std::string bytes{static_cast<char>(sjis >> 8), static_cast<char>(sjis & 0xFF)};
            const std::string utf8 = sjisToUtf8(bytes);
            // Unassigned cells decode to U+FFFD, which has no Shift-JIS code to return to, so they
            // are neither counted nor converted back.
            if (utf8 == "\uFFFD") continue;
            ++characters;
            ASSERT_EQ(hex(utf8ToSjis(utf8)), hex(bytes)) << utf8;
        }
    }
    // JIS X 0208 assigns 6879 characters; the C library may lack a few.
    EXPECT_GE(characters, 6870);
    // The upper bound catches a converter that also accepts vendor extensions in these rows.
    EXPECT_LE(characters, 6879);
}

// ---- full-width forms --------------------------------------------------------------

TEST(ToFullWidth, Cases) {
    struct Case {
        const char* halfUtf8;
        const char* fullUtf8;
    };
    // toFullWidth works on Shift-JIS, so both columns are converted first. A one-byte character
    // grows to two bytes: the katakana with its voiced mark goes from two bytes to four and is not
    // merged into one character.
    const Case cases[] = {
        {" 5", "　５"},
        {"-3", "－３"},
        {"1.5", "１．５"},
        {"09", "０９"},
        {"AZaz", "ＡＺａｚ"},
        {"!?()+=", "！？（）＋＝"},
        {"ｱｲｳ", "アイウ"},
        {"｡｢｣､･", "。「」、・"},
        {"ｦｧｯｰ", "ヲァッー"},
        {"ﾝﾞﾟ", "ン゛゜"},
        {"ｶﾞ", "カ゛"},      // voiced marks stay separate
        {"ネモ 5", "ネモ　５"},  // two-byte characters pass unchanged
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(toFullWidth(utf8ToSjis(c.halfUtf8))), hex(utf8ToSjis(c.fullUtf8))) << c.halfUtf8;
}

// Literal bytes keep this check independent of utf8ToSjis, which supplies both sides in the table
// above. Digits are consecutive from 0x824F, so '5' is 0x824F + 5 = 0x8254.
TEST(ToFullWidth, BlankDigitAndMinusBytes) {
    EXPECT_EQ(hex(toFullWidth(" 5")), hex("\x81\x40\x82\x54"));
    EXPECT_EQ(hex(toFullWidth("-3")), hex("\x81\x7C\x82\x52"));
}

TEST(ToFullWidth, YenAndOverlineOfTheOneByteSet) {
    // The one-byte codes 0x5C and 0x7E are drawn as yen sign and overline.
    EXPECT_EQ(toFullWidth("\\"), utf8ToSjis("￥"));
    EXPECT_EQ(toFullWidth("~"), utf8ToSjis("￣"));
}

TEST(ToFullWidth, EveryHalfWidthCharacterWidensToADistinctCharacter) {
    std::set<std::string> results;
    int count = 0;
    for (int b = 0x20; b <= 0xDF; ++b) {
        // Skips the bytes between the two one-byte sets, leaving 0x20 to 0x7E (95 codes) and 0xA1
        // to 0xDF (63 codes).
        if (b >= 0x7F && b <= 0xA0) continue;
        const std::string full = toFullWidth(std::string(1, static_cast<char>(b)));
        ASSERT_EQ(full.size(), 2u) << std::hex << b;
        ASSERT_TRUE(isSjisLead(static_cast<std::uint8_t>(full[0]))) << std::hex << b;
        // A valid lead alone doesn't prove that the pair is assigned; decoding it to something
        // other than U+FFFD does.
        EXPECT_NE(sjisToUtf8(full), "\uFFFD") << std::hex << b;
        results.insert(full);
        ++count;
    }
    // The set drops duplicates, so it is smaller than the count if two characters widen to the
    // same code.
    EXPECT_EQ(results.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(count, 95 + 63);
}

TEST(ToFullWidth, OtherBytesPassUnchanged) {
    // 0x1F and 0x7F lie just outside printable ASCII, while 0x80, 0xA0 and 0xFD are neither
    // half-width katakana nor leads. The casts are needed because such values do not fit a signed
    // char in a braced list.
    const std::string others{'\n', '\x1F', '\x7F', static_cast<char>(0x80), static_cast<char>(0xA0),
                             static_cast<char>(0xFD)};
    EXPECT_EQ(hex(toFullWidth(others)), hex(others));
}

// ---- glyphs ------------------------------------------------------------------------

int ink(const std::uint8_t* glyph, std::size_t bytes) {
    // One set bit is one drawn pixel. Callers pass 32 bytes for a full-width glyph and 16 for a
    // half-width one.
    int n = 0;
    for (std::size_t i = 0; i < bytes; ++i) n += std::popcount(glyph[i]);
    return n;
}

// A full-width row takes two bytes, with the leftmost pixel in the highest bit. Pixel (10, 3) is
// therefore in byte 3 * 2 + 1 = 7, at bit 7 - 2 = 5.
bool fullPixel(const std::uint8_t* glyph, int x, int y) { return (glyph[y * 2 + x / 8] >> (7 - x % 8)) & 1; }

TEST(Font, HorizontalBoxLineHasAFullBarRowReachingBothEdges) {
    const std::uint8_t* g = fullGlyph(jisOf("─"));
    int fullRows = 0;
    for (int y = 0; y < 16; ++y)
        if (g[2 * y] == 0xFF && g[2 * y + 1] == 0xFF) ++fullRows;
    EXPECT_GE(fullRows, 1);
    // A full row holds 16 pixels, so any stray pixel in another row makes the total too large.
    EXPECT_EQ(ink(g, 32), 16 * fullRows);  // nothing but the bar
}

TEST(Font, BoxLinesJoinAcrossCells) {
    // A vertical line reaches the top and bottom rows, a horizontal one both edges.
    struct Case {
        const char* utf8;
        bool up, down, left, right;
    };
    // The false entries count as much as the true ones: a corner that touches a wrong edge would
    // seem to join a neighbour it should not.
    const Case cases[] = {
        {"│", true, true, false, false}, {"┌", false, true, false, true}, {"┐", false, true, true, false},
        {"└", true, false, false, true}, {"┘", true, false, true, false}, {"├", true, true, false, true},
        {"┤", true, true, true, false},  {"┬", false, true, true, true},  {"┴", true, false, true, true},
        {"┼", true, true, true, true},
    };
    for (const Case& c : cases) {
        const std::uint8_t* g = fullGlyph(jisOf(c.utf8));
        bool top = false, bottom = false, left = false, right = false;
        // The same index walks the columns of the top and bottom rows and the rows of the left and
        // right columns, so one pass covers all four edges.
        for (int i = 0; i < 16; ++i) {
            top |= fullPixel(g, i, 0);
            bottom |= fullPixel(g, i, 15);
            left |= fullPixel(g, 0, i);
            right |= fullPixel(g, 15, i);
        }
        EXPECT_EQ(top, c.up) << c.utf8;
        EXPECT_EQ(bottom, c.down) << c.utf8;
        EXPECT_EQ(left, c.left) << c.utf8;
        EXPECT_EQ(right, c.right) << c.utf8;
    }
}

TEST(Font, SymbolsAreDistinctGlyphsAndFilledOnesHaveMoreInk) {
    const char* symbols[] = {"─", "│", "┌", "┐", "└", "┘", "├", "┤", "┬", "┴", "┼", "▽", "▼",
                             "▲", "△", "□", "■", "◇", "◆", "○", "●", "☆", "★"};
    std::set<std::vector<std::uint8_t>> glyphs;
    for (const char* s : symbols) {
        const std::uint8_t* g = fullGlyph(jisOf(s));
        EXPECT_GT(ink(g, 32), 0) << s;
        // Copies the 32 bytes so that the set compares glyph contents; storing pointers would make
        // equal drawings at different addresses look distinct.
        glyphs.insert(std::vector<std::uint8_t>(g, g + 32));
    }
    // A blank or placeholder drawing shared by two symbols would shrink the set.
    EXPECT_EQ(glyphs.size(), std::size(symbols));

    const std::pair<const char*, const char*> outlinedFilled[] = {
        {"▽", "▼"}, {"△", "▲"}, {"□", "■"}, {"◇", "◆"}, {"○", "●"}, {"☆", "★"}};
    for (const auto& [outlined, filled] : outlinedFilled)
        EXPECT_GT(ink(fullGlyph(jisOf(filled)), 32), ink(fullGlyph(jisOf(outlined)), 32)) << filled;
}

TEST(Font, HalfGlyphsOfLettersAreDrawnAndDistinct) {
    const std::uint8_t* a = halfGlyph('A');
    EXPECT_GT(ink(a, 16), 10);
    // The pointer for 'A' is still in use while 'B' is fetched, so halfGlyph must not reuse one
    // buffer for its results; the two would then compare equal.
    EXPECT_FALSE(std::equal(a, a + 16, halfGlyph('B')));
    EXPECT_GT(ink(halfGlyph(0xB1), 16), 0);  // half-width katakana A
    EXPECT_EQ(ink(halfGlyph(' '), 16), 0);
}

TEST(Font, HalfGlyphsShareABaseline) {
    // 'A' sits on the baseline, 'g' hangs below it, '_' lies at the bottom.
    auto lowestRow = [](std::uint8_t code) {
        // A half-width glyph is 16 bytes, one for each row of 8 pixels, so a nonzero byte means
        // the row has ink.
        const std::uint8_t* g = halfGlyph(code);
        // Rows count downwards from 0, so a larger result lies lower in the cell. A blank glyph
        // would leave -1.
        int lowest = -1;
        for (int y = 0; y < 16; ++y)
            if (g[y]) lowest = y;
        return lowest;
    };
    EXPECT_LT(lowestRow('A'), lowestRow('g'));
    EXPECT_EQ(lowestRow('A'), lowestRow('B'));
    EXPECT_GE(lowestRow('_'), lowestRow('A'));
}

TEST(Font, CodesWithoutAGlyphGiveABlankGlyph) {
    // Covers the zero code, cells just outside 0x21 to 0x7E, the unassigned rows 0x29 and 0x2F, a
    // row past the last and the largest 16-bit value.
    const std::uint16_t fullCodes[] = {0x0000, 0x2120, 0x217F, 0x2921, 0x2F21, 0x7F21, 0x7E7F, 0xFFFF};
    for (std::uint16_t code : fullCodes) {
        const std::uint8_t* g = fullGlyph(code);
        // Checked before ink reads through the pointer: a missing glyph must be 32 readable zero
        // bytes, not null.
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(ink(g, 32), 0) << std::hex << code;
    }
    // These bytes lie outside both one-byte sets, including 0xE0 just after the last katakana.
    const std::uint8_t halfCodes[] = {0x80, 0xA0, 0xE0, 0xFF};
    for (std::uint8_t code : halfCodes) {
        const std::uint8_t* g = halfGlyph(code);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(ink(g, 16), 0) << std::hex << int(code);
    }
}

}  // namespace

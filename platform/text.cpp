// The text plane: 80 x 25 cells of Shift-JIS characters in colours 0..7 over
// the graphics, and the compositor that shows both planes as one screen.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/costs.h"
#include "platform/font.h"
#include "platform/internal.h"
#include "platform/machine.h"
#include "platform/sjis.h"


namespace {

// Printing turns bytes into cells at the shared cursor, and each reader works from this one grid:
// composeFrame paints the graphics plane through the palette and then lays the glyph dots of the
// cells over it, while the two dump functions turn the same cells into lines of text. A full-width
// character takes two neighbouring cells with the same code, the second marked as its right half,
// and every write has to keep such pairs whole. The drawing calls pass checkPoint first and charge
// their cost; resetText does neither.
std::array<std::array<TextCell, TEXT_COLUMNS + 1>, TEXT_ROWS + 1> cells{};  // [row][column], from 1

// The text colours are the machine's fixed eight, not the graphics palette.
constexpr std::uint32_t TEXT_RGB[8] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF,
                                       0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

bool inPlane(int row, int column) {
    return row >= 1 && row <= TEXT_ROWS && column >= 1 && column <= TEXT_COLUMNS;
}

// Empties a cell, and the other half of a full-width character it belonged to.
void clearCell(int row, int column) {
    // A code from 0x100 up is a full-width character. Its partner goes too, or half a glyph would
    // stay behind: clearing the right half in column 5 also empties column 4.
    TextCell& c = cells[row][column];
    if (c.code >= 0x100) {
        const int other = c.rightHalf ? column - 1 : column + 1;
        if (inPlane(row, other)) cells[row][other] = TextCell{};
    }
    c = TextCell{};
}

void newLine() {
    TextCursor& at = textCursor();
    at.column = 1;
    ++at.row;
}

// The wrap happens before a character is written, not after: one printed in column 80 leaves the
// cursor at 81, and only the next character moves it to the following row. Outside the plane
// nothing is stored, yet the cursor still advances; the plane does not scroll.
void putHalf(std::uint8_t code) {
    TextCursor& at = textCursor();
    if (at.column > TEXT_COLUMNS) newLine();
    if (inPlane(at.row, at.column)) {
        clearCell(at.row, at.column);
        cells[at.row][at.column] = TextCell{code, static_cast<std::uint8_t>(at.colour), false};
    }
    ++at.column;
}

void putFull(std::uint16_t jis) {
    TextCursor& at = textCursor();
    // From column 79 the pair fills 79 and 80; from column 80 it starts the next row, and column
    // 80 keeps what it held.
    if (at.column + 1 > TEXT_COLUMNS) newLine();  // a full-width character never splits
    if (inPlane(at.row, at.column) && inPlane(at.row, at.column + 1)) {
        // The two cells may belong to different characters. Writing at column 5 over pairs in 4-5
        // and 6-7 must also empty 4 and 7.
        clearCell(at.row, at.column);
        clearCell(at.row, at.column + 1);
        const auto colour = static_cast<std::uint8_t>(at.colour);
        cells[at.row][at.column] = TextCell{jis, colour, false};
        cells[at.row][at.column + 1] = TextCell{jis, colour, true};
    }
    at.column += 2;
}

}  // namespace

void resetText() {
    for (auto& row : cells) row.fill(TextCell{});
    textCursor() = TextCursor{};
    markScreenChanged();
}

const std::array<std::array<TextCell, TEXT_COLUMNS + 1>, TEXT_ROWS + 1>& textPlane() { return cells; }

void clearScreen() {
    checkPoint();
    resetText();
    clearPixels();  // the palette stays as it is
    // Starting from a 64-bit width keeps the whole product in 64 bits.
    charge(cost::DRAW_CALL + std::int64_t{SCREEN_WIDTH} * SCREEN_HEIGHT * cost::FLOOD_PIXEL_NS);
}

void setTextColour(int colour) {
    checkPoint();
    // The mask keeps the index inside the eight text colours, so 9 becomes 1. Cells already
    // printed keep their own colour.
    textCursor().colour = colour & 7;
    charge(cost::TEXT_SETTING);
}

// The position is stored unchecked: a row outside the plane makes later characters invisible, and
// a column past 80 wraps at the next one.
void locateText(int row, int column) {
    checkPoint();
    textCursor().row = row;
    textCursor().column = column;
    charge(cost::TEXT_SETTING);
}

void printText(std::string_view s, bool endLine) {
    checkPoint();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        // A lead byte at the very end has no second byte to pair with, so it falls through and is
        // put as a half-width code.
        if (isSjisLead(b) && i + 1 < s.size()) {
            putFull(sjisToJis(b, static_cast<std::uint8_t>(s[i + 1])));
            ++i;
        } else if (b == '\r') {
            textCursor().column = 1;
        } else if (b == '\n') {
            newLine();
        } else {
            putHalf(b);
        }
        // A two-byte character is charged once, and CR and LF cost the same as a visible
        // character.
        charge(cost::TEXT_CHARACTER);
    }
    if (endLine) newLine();
    markScreenChanged();
}

// Expands the fields into one string first and prints that, so the cursor and the charges follow
// the expanded text. An item of the wrong kind is still used up: it gives blanks in a text field
// and 0 in a number field, as do missing items.
void printFormatted(std::string_view format, std::initializer_list<FormatItem> items, bool endLine) {
    std::string out;
    auto item = items.begin();
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] == '&') {
            std::size_t j = i + 1;
            while (j < format.size() && format[j] == ' ') ++j;
            if (j < format.size() && format[j] == '&') {
                // Both ampersands count, so "&   &" is five bytes wide; longer text is cut and
                // shorter text padded on the right. An ampersand with no closing one after blanks
                // is copied as it stands.
                const std::size_t width = j - i + 1;
                std::string t = item != items.end() && item->isText ? item->text : std::string();
                if (item != items.end()) ++item;
                t.resize(width, ' ');
                out += t;
                i = j + 1;
                continue;
            }
        }
        if (format.substr(i, 4) == "####") {
            const double n = item != items.end() && !item->isText ? item->number : 0;
            if (item != items.end()) ++item;
            char buf[64];
            // Four is the least width, so 12345 takes five places. Without std::round, printf
            // would normally turn 2.5 into 2 rather than 3.
            std::snprintf(buf, sizeof buf, "%4.0f", std::round(n));  // halves away from zero
            out += buf;
            i += 4;
            continue;
        }
        out += format[i++];
    }
    printText(out, endLine);
}

// ---- composing the screen ----

void composeFrame(std::vector<std::uint32_t>& out) {
    out.resize(SCREEN_WIDTH * SCREEN_HEIGHT);
    std::uint32_t rgb[16];
    for (int a = 0; a < 16; ++a) {
        const std::uint16_t c = paletteColour(a);
        // Each four-bit channel is spread over eight bits, since 15 * 17 = 255: 0x0F8 becomes
        // 0x00FF88.
        rgb[a] = ((c >> 8 & 15) * 17u) << 16 | ((c >> 4 & 15) * 17u) << 8 | (c & 15) * 17u;
    }
    const std::uint8_t* plane = graphicsPlane();
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = rgb[plane[i] & 15];
    for (int row = 1; row <= TEXT_ROWS; ++row) {
        for (int column = 1; column <= TEXT_COLUMNS; ++column) {
            const TextCell& c = cells[row][column];
            // An empty cell is skipped, which lets the graphics show through, as do the unset dots
            // of a glyph.
            if (c.code == 0) continue;
            const std::uint32_t colour = TEXT_RGB[c.colour & 7];
            const int x0 = (column - 1) * 8, y0 = (row - 1) * 16;
            // Eight dots a row: a half glyph's byte, or one half of a full glyph's two.
            const std::uint8_t* rows = c.code < 0x100 ? halfGlyph(static_cast<std::uint8_t>(c.code))
                                                      : fullGlyph(c.code) + (c.rightHalf ? 1 : 0);
            // A full glyph stores two bytes a row, so its left half reads bytes 0, 2, 4 and its
            // right half 1, 3, 5.
            const int step = c.code < 0x100 ? 1 : 2;
            for (int j = 0; j < 16; ++j) {
                const std::uint8_t bits = rows[j * step];
                if (bits == 0) continue;
                std::uint32_t* line = &out[(y0 + j) * SCREEN_WIDTH + x0];
                for (int i = 0; i < 8; ++i)
                    if (bits >> (7 - i) & 1) line[i] = colour;
            }
        }
    }
}

namespace {
// The Shift-JIS bytes of a cell's character; empty for an empty cell.
std::string cellBytes(const TextCell& c) {
    if (c.code == 0) return {};
    if (c.code < 0x100) return std::string(1, static_cast<char>(c.code));
    const std::uint16_t s = jisToSjis(c.code);
    return {static_cast<char>(s >> 8), static_cast<char>(s & 0xFF)};
}
bool blankCell(const TextCell& c) { return c.code == 0 || c.code == ' ' || c.code == 0x2121; }
}  // namespace

std::string textPlaneUtf8() {
    std::string out;
    for (int row = 1; row <= TEXT_ROWS; ++row) {
        for (int column = 1; column <= TEXT_COLUMNS; ++column) {
            const TextCell& c = cells[row][column];
            // The left half has already given the whole character, so a line with full-width
            // characters holds fewer than 80 of them.
            if (c.rightHalf) continue;
            out += c.code == 0 ? std::string(" ") : sjisToUtf8(cellBytes(c));  // cell by cell
        }
        out += '\n';
    }
    return out;
}

// Unlike textPlaneUtf8, this writes one character for every cell, so a full-width character gives
// two digits and each line stays 80 long.
std::string textPlaneColours() {
    std::string out;
    for (int row = 1; row <= TEXT_ROWS; ++row) {
        for (int column = 1; column <= TEXT_COLUMNS; ++column) {
            const TextCell& c = cells[row][column];
            out += blankCell(c) ? '.' : static_cast<char>('0' + (c.colour & 7));
        }
        out += '\n';
    }
    return out;
}

// The sprite file ZUBA.CHR and its text art: conversion both ways, no I/O.
//
// Art syntax, one text line at a time:
//   ';' starts a comment that runs to the end of the line (';' is never a pixel);
//   blanks and tabs at the end of a line are ignored, and so is a line left empty;
//   "sprite N" or "sprite N: words" starts picture N; the pictures come in the
//   order 0..6, each once, and each is followed by exactly 40 art rows;
//   an art row is 40 pixel characters from the first column on:
//     '.' 0 (transparent on a piece)   'W' 7 (white)
//     '#' 8 (black outline)            'g' 15 (light grey)
//     a hex digit 0-9, a-f or A-F: that attribute.
#include "tools/sprites/spriteart.h"

#include <cstdio>

namespace spriteart {

namespace {

// Indexed by picture number, so the order must match SPRITE_REST to SPRITE_OBSTACLE in the header.
// formatArt puts these words after "sprite N: " and headerNumber ignores what follows the colon,
// so rewording is harmless as long as a text stays on one line.
const char* const kRoles[SPRITE_COUNT] = {
    "at rest",
    "idle 1 (yawning)",
    "idle 2 (eyes half closed)",
    "idle 3 (nodding off)",
    "idle 4 (asleep)",
    "wake-up",
    "obstacle",
};

std::string lineError(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

// How a character shows in a message: quoted when printable, as a byte otherwise.
std::string describeChar(char c) {
    // Where char is signed, a byte such as 0xE9 would be negative and print as FFFFFFE9; unsigned
    // it prints as "byte 0xE9".
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7F) return std::string("'") + c + "'";
    if (u == ' ') return "a blank";
    if (u == '\t') return "a tab";
    char buf[16];
    std::snprintf(buf, sizeof buf, "byte 0x%02X", u);
    return buf;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Parses "sprite N" or "sprite N: words" (the caller saw the word "sprite").
// Returns N, or -1 when the header is malformed.
int headerNumber(const std::string& s) {
    std::size_t i = 6;  // after "sprite"
    // A blank is required, so "sprite" alone and "sprite3" are both malformed.
    if (i >= s.size() || !isBlank(s[i])) return -1;
    while (i < s.size() && isBlank(s[i])) ++i;
    int n = 0;
    std::size_t digits = 0;
    // Stopping at three digits keeps n at 999 or less, so it cannot overflow. A fourth digit is
    // left unread and makes the next test reject the header; "sprite 007" still gives 7.
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 3) {
        n = n * 10 + (s[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0 || (i < s.size() && s[i] >= '0' && s[i] <= '9')) return -1;
    while (i < s.size() && isBlank(s[i])) ++i;
    // The number is not checked against SPRITE_COUNT here: "sprite 9" returns 9 and parseArt
    // refuses it.
    if (i == s.size()) return n;
    if (s[i] != ':') return -1;
    return n;
}

}  // namespace

const char* pictureRole(int sprite) {
    if (sprite < 0 || sprite >= SPRITE_COUNT) return "";
    return kRoles[sprite];
}

// Each attribute 0..15 gets a character that charAttribute maps back to the same value, which the
// round trip through formatArt and parseArt depends on. Change the two switches together.
char attributeChar(int attribute) {
    switch (attribute) {
        case 0: return '.';
        case 7: return 'W';
        case 8: return '#';
        case 15: return 'g';
        default: break;
    }
    // charAttribute does not know '?', so art holding an attribute out of range is refused when it
    // is read back.
    if (attribute < 0 || attribute > 15) return '?';
    return "0123456789abcdef"[attribute];
}

int charAttribute(char c) {
    switch (c) {
        case '.': return 0;
        case 'W': return 7;
        case '#': return 8;
        case 'g': return 15;
        default: break;
    }
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Spreads the four bits of each attribute over the four plane strips of its row. Attribute 10 at x
// = 10, y = 1 of sprite 0: the row starts at byte 20, the mask is 0x20 and bits 1 and 3 are set,
// so bytes 26 and 36 receive it. Bits above the fourth are dropped.
std::vector<std::uint8_t> encode(const Sheet& sheet) {
    // The loops only OR bits in, so the buffer has to start at zero.
    std::vector<std::uint8_t> out(FILE_BYTES, 0);
    for (int s = 0; s < SPRITE_COUNT; ++s) {
        for (int y = 0; y < SPRITE_SIZE; ++y) {
            const std::size_t row = static_cast<std::size_t>(s * SPRITE_BYTES + y * ROW_BYTES);
            for (int x = 0; x < SPRITE_SIZE; ++x) {
                const int a = pixelAt(sheet[static_cast<std::size_t>(s)], x, y);
                const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
                for (int plane = 0; plane < 4; ++plane) {
                    if ((a >> plane) & 1) {
                        out[row + static_cast<std::size_t>(plane * STRIP_BYTES + x / 8)] |= mask;
                    }
                }
            }
        }
    }
    return out;
}

// The inverse of encode, with the same offsets and masks; a change of layout must be made in both.
// The sheet is left untouched when the size is wrong, and error may be null.
bool decode(const std::vector<std::uint8_t>& bytes, Sheet& sheet, std::string* error) {
    // The indexing below has no bounds check of its own and relies on this exact size: the last
    // byte read is 4800 + 780 + 15 + 4 = 5599.
    if (bytes.size() != static_cast<std::size_t>(FILE_BYTES)) {
        if (error) {
            *error = "a sprite file has " + std::to_string(FILE_BYTES) + " bytes, this one has " +
                     std::to_string(bytes.size());
        }
        return false;
    }
    for (int s = 0; s < SPRITE_COUNT; ++s) {
        Picture& p = sheet[static_cast<std::size_t>(s)];
        for (int y = 0; y < SPRITE_SIZE; ++y) {
            const std::size_t row = static_cast<std::size_t>(s * SPRITE_BYTES + y * ROW_BYTES);
            for (int x = 0; x < SPRITE_SIZE; ++x) {
                const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
                int a = 0;
                for (int plane = 0; plane < 4; ++plane) {
                    if (bytes[row + static_cast<std::size_t>(plane * STRIP_BYTES + x / 8)] & mask) {
                        a |= 1 << plane;
                    }
                }
                p[static_cast<std::size_t>(y * SPRITE_SIZE + x)] = static_cast<std::uint8_t>(a);
            }
        }
    }
    return true;
}

// One pass over the lines, with current and rows as the only parsing state, stopping at the first
// fault. Pixels collect in a local sheet, so the caller's sheet changes only on success.
bool parseArt(const std::string& text, Sheet& sheet, std::string* error) {
    auto fail = [error](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    Sheet result{};
    int current = -1;  // picture being read, -1 before the first header
    int rows = 0;      // rows read of the current picture
    int headerLine = 0;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // For a last line without a newline this lands past the end of the text, which ends the
        // loop.
        pos = end + 1;
        ++lineNo;

        // isBlank does not count a carriage return, so in a file with CRLF line ends it would
        // otherwise be taken for an unknown pixel.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The comment goes before the trailing blanks do, so blanks between a row and its ';' are
        // trimmed as well.
        const std::size_t comment = line.find(';');
        if (comment != std::string::npos) line.erase(comment);
        while (!line.empty() && isBlank(line.back())) line.pop_back();
        if (line.empty()) continue;

        // No pixel character is an 's', so an art row cannot pass for a header. An indented header
        // is read as an art row and fails on its first blank.
        if (line.compare(0, 6, "sprite") == 0) {
            const int n = headerNumber(line);
            if (n < 0) {
                return fail(lineError(lineNo, "bad picture header \"" + line +
                                                  "\"; write \"sprite N\" or \"sprite N: words\""));
            }
            // A picture's row count is known only when the next header arrives. It is tested
            // before the new number, so a short picture is reported ahead of an order fault.
            if (current >= 0 && rows != SPRITE_SIZE) {
                return fail(lineError(lineNo, "sprite " + std::to_string(current) + " (line " +
                                                  std::to_string(headerLine) + ") has " +
                                                  std::to_string(rows) + " rows, it needs " +
                                                  std::to_string(SPRITE_SIZE)));
            }
            // Starting from -1, this forces 0, 1, 2 and so on, refusing repeats and gaps. The
            // second test catches "sprite 7" after sprite 6, which is in sequence but has no place
            // in the sheet.
            if (n != current + 1 || n >= SPRITE_COUNT) {
                if (current + 1 >= SPRITE_COUNT) {
                    return fail(lineError(lineNo, "sprite " + std::to_string(n) +
                                                      " after the last picture (sprite " +
                                                      std::to_string(SPRITE_COUNT - 1) + ")"));
                }
                return fail(lineError(lineNo, "expected sprite " + std::to_string(current + 1) +
                                                  ", found sprite " + std::to_string(n) +
                                                  " (pictures come in the order 0.." +
                                                  std::to_string(SPRITE_COUNT - 1) + ")"));
            }
            current = n;
            rows = 0;
            headerLine = lineNo;
            continue;
        }

        if (current < 0) {
            return fail(lineError(lineNo, "art row before the first picture header \"sprite 0\""));
        }
        // Must come before the pixels are stored: a row index of 40 would write past the end of
        // the picture.
        if (rows == SPRITE_SIZE) {
            return fail(lineError(lineNo, "sprite " + std::to_string(current) +
                                              " already has its " + std::to_string(SPRITE_SIZE) +
                                              " rows; this is one too many"));
        }
        Picture& p = result[static_cast<std::size_t>(current)];
        for (std::size_t x = 0; x < line.size(); ++x) {
            const int a = charAttribute(line[x]);
            if (a < 0) {
                return fail(lineError(lineNo, "unknown pixel character " + describeChar(line[x]) +
                                                  " in column " + std::to_string(x + 1)));
            }
            // The whole line is scanned so that a bad character is reported before a wrong width;
            // this guard keeps the excess of a long row out of the next row.
            if (x < static_cast<std::size_t>(SPRITE_SIZE)) {
                p[static_cast<std::size_t>(rows * SPRITE_SIZE) + x] = static_cast<std::uint8_t>(a);
            }
        }
        if (line.size() != static_cast<std::size_t>(SPRITE_SIZE)) {
            return fail(lineError(lineNo, "row " + std::to_string(rows + 1) + " of sprite " +
                                              std::to_string(current) + " is " +
                                              std::to_string(line.size()) + " pixels wide, it needs " +
                                              std::to_string(SPRITE_SIZE)));
        }
        ++rows;
    }

    const int endLine = lineNo + (text.empty() || text.back() == '\n' ? 1 : 0);
    // No header follows the last picture, so its row count is tested here.
    if (current >= 0 && rows != SPRITE_SIZE) {
        return fail(lineError(endLine, "the art ends inside sprite " + std::to_string(current) +
                                           " (line " + std::to_string(headerLine) + "), which has " +
                                           std::to_string(rows) + " rows of " +
                                           std::to_string(SPRITE_SIZE)));
    }
    // The order was enforced at each header, so having reached the last picture proves that all of
    // them are present.
    if (current != SPRITE_COUNT - 1) {
        return fail(lineError(endLine, "the art ends before sprite " + std::to_string(current + 1) +
                                           "; all " + std::to_string(SPRITE_COUNT) +
                                           " pictures (0.." + std::to_string(SPRITE_COUNT - 1) +
                                           ") are needed"));
    }
    sheet = result;
    return true;
}

// The output must stay valid input for parseArt: the preamble lines start with ';', the empty line
// before each header is skipped, and each row has exactly SPRITE_SIZE characters.
std::string formatArt(const Sheet& sheet) {
    std::string out;
    out += "; ZUBA.CHR as text art: 7 pictures of 40 x 40 pixels, one character a pixel.\n";
    out += "; '.' 0  'W' 7 white  '#' 8 black  'g' 15 light grey; hex digits for the rest.\n";
    out += "; ';' starts a comment.\n";
    for (int s = 0; s < SPRITE_COUNT; ++s) {
        out += "\nsprite " + std::to_string(s) + ": " + pictureRole(s) + "\n";
        const Picture& p = sheet[static_cast<std::size_t>(s)];
        for (int y = 0; y < SPRITE_SIZE; ++y) {
            for (int x = 0; x < SPRITE_SIZE; ++x) out += attributeChar(pixelAt(p, x, y));
            out += '\n';
        }
    }
    return out;
}

}  // namespace spriteart

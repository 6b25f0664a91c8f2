// The sprite file and its text art (tools/sprites/spriteart), the shipped ZUBA.CHR,
// and the PNG writer.
#include "platform/png.h"
#include "tools/sprites/spriteart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using spriteart::FILE_BYTES;
using spriteart::Sheet;
using spriteart::SPRITE_COUNT;
using spriteart::SPRITE_SIZE;
using Bytes = std::vector<std::uint8_t>;

// Binary mode keeps carriage returns and bytes above 0x7F as they are. A file that cannot be
// opened yields an empty string, which the size and parse checks of the callers then report.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The conversion from char to uint8_t wraps modulo 256, so a byte 0xE3 stays 0xE3 even where char
// is signed.
Bytes readBytes(const std::string& path) {
    const std::string s = readText(path);
    return Bytes(s.begin(), s.end());
}

// Both directories come from macros that the build has to define as string literals.
const std::string kShippedArt = std::string(NEMOTAS_SOURCE_DIR) + "/data/sprites.txt";
const std::string kShippedChr = std::string(NEMOTAS_DATA_DIR) + "/ZUBA.CHR";

// Art text as lines: seven pictures of '.' with headers, so cases can edit one line.
std::vector<std::string> blankArtLines() {
    // These two lines are the 2 that headerIndex() starts from; change one and the other must
    // follow.
    std::vector<std::string> lines = {"; test art", ""};
    for (int s = 0; s < SPRITE_COUNT; ++s) {
        lines.push_back("sprite " + std::to_string(s) + ": picture " + std::to_string(s));
        for (int y = 0; y < SPRITE_SIZE; ++y) lines.push_back(std::string(SPRITE_SIZE, '.'));
    }
    return lines;
}

// Index in blankArtLines() of a picture's header and of one of its rows.
std::size_t headerIndex(int sprite) { return 2 + static_cast<std::size_t>(sprite) * (SPRITE_SIZE + 1); }
std::size_t rowIndex(int sprite, int row) { return headerIndex(sprite) + 1 + static_cast<std::size_t>(row); }

// The line end also follows the last line, and an empty list gives an empty text. The tests for a
// missing final newline and for an art with nothing in it rely on that.
std::string join(const std::vector<std::string>& lines, const std::string& eol = "\n") {
    std::string out;
    for (const auto& l : lines) out += l + eol;
    return out;
}

// ---- character map ---------------------------------------------------------------

TEST(SpriteArt, CharacterMap) {
    struct Case {
        char c;
        int attribute;
    };
    // Several characters share an attribute: '.' and '0', 'W' and '7', '#' and '8', and 'g', 'f'
    // and 'F'. Hex letters go in either case, but the two letter names do not: 'w' and 'G' are
    // refused with -1.
    const Case cases[] = {
        {'.', 0}, {'#', 8},  {'W', 7},  {'g', 15}, {'0', 0},  {'1', 1},  {'7', 7},  {'8', 8},
        {'9', 9}, {'a', 10}, {'b', 11}, {'f', 15}, {'A', 10}, {'E', 14}, {'F', 15}, {'c', 12},
        {'w', -1}, {'G', -1}, {'h', -1}, {' ', -1}, {';', -1}, {'x', -1}, {'@', -1}, {'\t', -1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(spriteart::charAttribute(k.c), k.attribute) << "character '" << k.c << "'";
    }
    // Where an attribute has several characters, the writer has one fixed choice: 0 gives '.', not
    // '0'.
    EXPECT_EQ(spriteart::attributeChar(0), '.');
    EXPECT_EQ(spriteart::attributeChar(7), 'W');
    EXPECT_EQ(spriteart::attributeChar(8), '#');
    EXPECT_EQ(spriteart::attributeChar(15), 'g');
    // The round trip holds from attribute to character and back, not the other way: 'f' reads as
    // 15, which is written as 'g'.
    for (int a = 0; a < 16; ++a) {
        EXPECT_EQ(spriteart::charAttribute(spriteart::attributeChar(a)), a) << "attribute " << a;
    }
}

// ---- art -> bytes: the plane layout ----------------------------------------------

TEST(SpriteArt, OnePixelSetsItsPlaneBits) {
    // A picture takes 800 bytes, a row 20, made of four strips of 5 bytes; strip p holds bit p of
    // the attribute, leftmost pixel in the high bit. The offset is sprite * 800 + y * 20 + p * 5 +
    // x / 8 and the mask 0x80 >> (x % 8). For sprite 2, (9, 3), 'g' = 15 sets all four strips:
    // 1600 + 60 + 1, then 5, 10 and 15 further, with mask 0x80 >> 1 = 0x40.
    struct Case {
        int sprite, x, y;
        char pixel;
        std::vector<std::size_t> setBytes;  // offsets in the file
        std::uint8_t mask;
    };
    const Case cases[] = {
        // attribute 5 = bits 0 and 2: strips 0 and 2 of row 0, high bit
        {0, 0, 0, '5', {0, 10}, 0x80},
        {0, 7, 0, '1', {0}, 0x01},
        {0, 8, 0, '1', {1}, 0x80},
        {0, 39, 0, '2', {9}, 0x01},
        {0, 0, 1, '4', {20 + 10}, 0x80},
        {0, 0, 0, '#', {15}, 0x80},
        {0, 0, 0, 'W', {0, 5, 10}, 0x80},
        {2, 9, 3, 'g', {1600 + 60 + 1, 1600 + 60 + 6, 1600 + 60 + 11, 1600 + 60 + 16}, 0x40},
        {1, 17, 0, 'a', {800 + 5 + 2, 800 + 15 + 2}, 0x40},
        {6, 39, 39, '8', {4800 + 39 * 20 + 19}, 0x01},
        {3, 20, 10, 'c', {2400 + 200 + 12, 2400 + 200 + 17}, 0x08},
    };
    for (const Case& k : cases) {
        auto lines = blankArtLines();
        lines[rowIndex(k.sprite, k.y)][static_cast<std::size_t>(k.x)] = k.pixel;
        Sheet sheet{};
        std::string error;
        ASSERT_TRUE(spriteart::parseArt(join(lines), sheet, &error)) << error;
        const Bytes bytes = spriteart::encode(sheet);
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(FILE_BYTES));
        // The expected file is zero except at the listed offsets, so a stray bit in another strip,
        // row or picture fails as well as a missing one.
        Bytes expected(FILE_BYTES, 0);
        for (std::size_t off : k.setBytes) expected[off] = k.mask;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            ASSERT_EQ(bytes[i], expected[i]) << "byte " << i << " for '" << k.pixel << "' at sprite "
                                             << k.sprite << " (" << k.x << ", " << k.y << ")";
        }
    }
}

// The offsets are worked out by hand here, so that decode() is checked against the layout and not
// merely against encode(). In the last one, 45 is row 2 (40) plus strip 1 (5), and 0x20 is the
// third pixel from the left.
TEST(SpriteArt, DecodeReadsThePlanesBack) {
    Bytes bytes(FILE_BYTES, 0);
    bytes[0] = 0x80;             // sprite 0 (0,0) bit 0
    bytes[10] = 0x80;            // bit 2 -> attribute 5
    bytes[800 + 19] = 0x01;      // sprite 1 (39,0) bit 3 -> 8
    bytes[4800 + 20 * 2 + 5] = 0x20;  // sprite 6 (2,2) bit 1 -> 2
    Sheet sheet{};
    std::string error;
    ASSERT_TRUE(spriteart::decode(bytes, sheet, &error)) << error;
    EXPECT_EQ(spriteart::pixelAt(sheet[0], 0, 0), 5);
    EXPECT_EQ(spriteart::pixelAt(sheet[1], 39, 0), 8);
    EXPECT_EQ(spriteart::pixelAt(sheet[6], 2, 2), 2);
    // Four bytes were set but three pixels are expected, because bytes 0 and 10 are two planes of
    // the same pixel.
    int nonZero = 0;
    for (const auto& p : sheet)
        for (auto a : p) nonZero += a != 0;
    EXPECT_EQ(nonZero, 3);
}

TEST(SpriteArt, DecodeRefusesWrongSizes) {
    // A whole file is 7 * 800 = 5600 bytes. The sizes tried are nothing, one picture alone, and
    // one byte to either side of the right size.
    for (std::size_t size : {std::size_t{0}, std::size_t{800}, std::size_t{5599}, std::size_t{5601}}) {
        Sheet sheet{};
        std::string error;
        EXPECT_FALSE(spriteart::decode(Bytes(size, 0), sheet, &error)) << size;
        EXPECT_NE(error.find("5600"), std::string::npos) << error;
        EXPECT_NE(error.find(std::to_string(size)), std::string::npos) << error;
    }
}

// ---- syntax that is accepted -----------------------------------------------------

TEST(SpriteArt, CommentsBlankLinesAndLineEndsAreIgnored) {
    auto plain = blankArtLines();
    // The marked pixels sit in the two rows that get trailing text below, at the first and the
    // last column, so a parser that cuts too much of the row loses one of them.
    plain[rowIndex(0, 0)][0] = '#';
    plain[rowIndex(4, 39)][39] = 'W';
    Sheet expected{}, sheet{};
    std::string error;
    ASSERT_TRUE(spriteart::parseArt(join(plain), expected, &error)) << error;

    auto commented = plain;
    commented[rowIndex(0, 0)] += "   ; a note after a row";
    commented[rowIndex(4, 39)] += "\t";
    commented[headerIndex(3)] = "sprite 3";  // no words after the number
    // The insertions come after the edits made by index, since they push down each line from row 5
    // of sprite 2 on. Both use the same position, so the blank line ends up above the comment.
    commented.insert(commented.begin() + static_cast<std::ptrdiff_t>(rowIndex(2, 5)), "  ; a comment between rows");
    commented.insert(commented.begin() + static_cast<std::ptrdiff_t>(rowIndex(2, 5)), "");
    ASSERT_TRUE(spriteart::parseArt(join(commented), sheet, &error)) << error;
    EXPECT_EQ(spriteart::encode(sheet), spriteart::encode(expected));

    // A carriage return left on a row would count as a 41st pixel.
    ASSERT_TRUE(spriteart::parseArt(join(plain, "\r\n"), sheet, &error)) << error;
    EXPECT_EQ(spriteart::encode(sheet), spriteart::encode(expected));

    // Takes off the newline of the last row, which must still be counted as a full row when the
    // text simply stops.
    std::string noFinalNewline = join(plain);
    noFinalNewline.pop_back();
    ASSERT_TRUE(spriteart::parseArt(noFinalNewline, sheet, &error)) << error;
    EXPECT_EQ(spriteart::encode(sheet), spriteart::encode(expected));
}

// ---- errors carry the line -------------------------------------------------------

TEST(SpriteArt, BadArtIsRefusedWithItsLine) {
    // edit is a plain function pointer, so the lambdas in the table cannot capture anything; they
    // may call rowIndex() and headerIndex() because those are functions of the namespace.
    struct Case {
        const char* what;
        void (*edit)(std::vector<std::string>&);
        std::size_t line;  // 1-based, in the edited text
        const char* says;
    };
    const std::size_t total = blankArtLines().size();
    const Case cases[] = {
        {"short row", [](auto& l) { l[rowIndex(0, 2)].pop_back(); }, rowIndex(0, 2) + 1,
         "39 pixels wide"},
        {"long row", [](auto& l) { l[rowIndex(5, 39)] += "#"; }, rowIndex(5, 39) + 1,
         "41 pixels wide"},
        {"unknown character", [](auto& l) { l[rowIndex(3, 10)][6] = 'x'; }, rowIndex(3, 10) + 1,
         "unknown pixel character 'x' in column 7"},
        {"blank inside a row", [](auto& l) { l[rowIndex(1, 0)][20] = ' '; }, rowIndex(1, 0) + 1,
         "in column 21"},
        {"indented row", [](auto& l) { l[rowIndex(2, 1)] = " " + l[rowIndex(2, 1)]; }, rowIndex(2, 1) + 1,
         "in column 1"},
        {"non-ASCII byte", [](auto& l) { l[rowIndex(6, 0)][0] = '\xE3'; }, rowIndex(6, 0) + 1,
         "byte 0xE3"},
        {"missing row", [](auto& l) { l.erase(l.begin() + static_cast<std::ptrdiff_t>(rowIndex(2, 39))); },
         headerIndex(3), "sprite 2 (line"},
        {"extra row", [](auto& l) { l.insert(l.begin() + static_cast<std::ptrdiff_t>(rowIndex(1, 39)) + 1, std::string(40, '.')); },
         rowIndex(1, 39) + 2, "one too many"},
        {"pictures out of order", [](auto& l) { l[headerIndex(3)] = "sprite 4: skipped one"; },
         headerIndex(3) + 1, "expected sprite 3, found sprite 4"},
        {"picture twice", [](auto& l) { l[headerIndex(2)] = "sprite 1"; }, headerIndex(2) + 1,
         "expected sprite 2, found sprite 1"},
        {"bad header", [](auto& l) { l[headerIndex(4)] = "sprite four"; }, headerIndex(4) + 1,
         "bad picture header"},
        {"header without blank", [](auto& l) { l[headerIndex(0)] = "sprite0"; }, headerIndex(0) + 1,
         "bad picture header"},
        {"row before any header", [](auto& l) { l.insert(l.begin(), std::string(40, '.')); }, 1,
         "before the first picture header"},
        {"missing last picture", [](auto& l) { l.resize(headerIndex(6)); }, headerIndex(6) + 1,
         "ends before sprite 6"},
        {"art ends inside a picture", [](auto& l) { l.resize(rowIndex(6, 10)); }, rowIndex(6, 10) + 1,
         "ends inside sprite 6"},
        {"picture after the last", [](auto& l) { l.push_back("sprite 7"); }, total + 1,
         "after the last picture"},
        {"nothing at all", [](auto& l) { l.clear(); }, 1, "ends before sprite 0"},
    };
    for (const Case& k : cases) {
        auto lines = blankArtLines();
        k.edit(lines);
        Sheet sheet{};
        sheet[0][0] = 9;  // a failed parse leaves the sheet as it was
        std::string error;
        EXPECT_FALSE(spriteart::parseArt(join(lines), sheet, &error)) << k.what;
        const std::string prefix = "line " + std::to_string(k.line) + ": ";
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << k.what << ": " << error;
        EXPECT_NE(error.find(k.says), std::string::npos) << k.what << ": " << error;
        EXPECT_EQ(sheet[0][0], 9) << k.what;
    }
}

TEST(SpriteArt, GarbageNeverCrashes) {
    // The seed is fixed and the generator's sequence is set by the standard, so a failing round
    // can be repeated.
    std::mt19937 rng(1234);
    // The alphabet holds the letters of the header word, digits, pixels, comment signs and line
    // ends, so that some texts get further into the parser than its first check; the last two
    // bytes are not ASCII.
    const std::string alphabet = ".#Wg0123456789abcdefsprite :;\n\r\t\x80\xff";
    for (int round = 0; round < 200; ++round) {
        std::string text;
        // At most 3999 characters, while a full art needs 7 * 1600 = 11200 pixels. No random text
        // can therefore be valid, and the refusal can be demanded in each round.
        const int length = static_cast<int>(rng() % 4000);
        for (int i = 0; i < length; ++i) text += alphabet[rng() % alphabet.size()];
        Sheet sheet{};
        std::string error;
        EXPECT_FALSE(spriteart::parseArt(text, sheet, &error));
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
}

// ---- round trips ------------------------------------------------------------------

void expectRoundTrip(const Bytes& bytes, const std::string& what) {
    // Runs bytes to sheet to art to sheet to bytes, and compares the two ends. A failed ASSERT
    // here leaves this helper only; the calling test goes on with its next input.
    Sheet sheet{};
    std::string error;
    ASSERT_TRUE(spriteart::decode(bytes, sheet, &error)) << what << ": " << error;
    const std::string art = spriteart::formatArt(sheet);
    Sheet again{};
    ASSERT_TRUE(spriteart::parseArt(art, again, &error)) << what << ": " << error;
    EXPECT_EQ(spriteart::encode(again), bytes) << what;
}

TEST(SpriteArt, RandomBytesRoundTrip) {
    // Any 5600 bytes make a valid file, since four plane bits always form an attribute from 0 to
    // 15. Random bytes can therefore be used without choosing them.
    for (unsigned seed : {1u, 2u, 99u, 2024u}) {
        std::mt19937 rng(seed);
        Bytes bytes(FILE_BYTES);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
        expectRoundTrip(bytes, "seed " + std::to_string(seed));
    }
    expectRoundTrip(Bytes(FILE_BYTES, 0xFF), "all ones");
    expectRoundTrip(Bytes(FILE_BYTES, 0x00), "all zeros");
}

// Starts from the text but compares bytes: the wording of comments and headers is not part of the
// sheet and is not expected to come back.
TEST(SpriteArt, ShippedArtRoundTrips) {
    Sheet sheet{};
    std::string error;
    ASSERT_TRUE(spriteart::parseArt(readText(kShippedArt), sheet, &error)) << error;
    expectRoundTrip(spriteart::encode(sheet), "data/sprites.txt");
}

// ---- the shipped sprite file --------------------------------------------------------

class ShippedSprites : public ::testing::Test {
protected:
    // The checks are fatal because GoogleTest skips the test body after a fatal failure in
    // SetUp(); the tests can then rely on a fully decoded sheet.
    void SetUp() override {
        bytes = readBytes(kShippedChr);
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(FILE_BYTES)) << kShippedChr;
        std::string error;
        ASSERT_TRUE(spriteart::decode(bytes, sheet, &error)) << error;
    }
    Bytes bytes;
    Sheet sheet{};
};

// A change to data/sprites.txt has to be followed by building ZUBA.CHR again, otherwise the two
// differ here.
TEST_F(ShippedSprites, IsTheCompiledArt) {
    Sheet fromArt{};
    std::string error;
    ASSERT_TRUE(spriteart::parseArt(readText(kShippedArt), fromArt, &error)) << error;
    EXPECT_EQ(spriteart::encode(fromArt), bytes);
}

// Character pictures are ORed onto a box of the piece's colour: they use only
// transparent, white, black and light grey, and black always separates white or
// grey from the box colour (also at the picture's edge, beyond which the box goes on).
TEST_F(ShippedSprites, CharacterPicturesAreOutlinedInBlack) {
    const std::set<int> allowed = {0, 7, 8, 15};
    // SPRITE_WAKE is the last character picture and is included. The obstacle obeys other rules
    // and has a test of its own.
    for (int s = 0; s <= spriteart::SPRITE_WAKE; ++s) {
        const auto& p = sheet[static_cast<std::size_t>(s)];
        int counts[16] = {};
        for (int y = 0; y < SPRITE_SIZE; ++y) {
            for (int x = 0; x < SPRITE_SIZE; ++x) {
                const int a = spriteart::pixelAt(p, x, y);
                ++counts[a];
                EXPECT_TRUE(allowed.count(a)) << "sprite " << s << " (" << x << ", " << y << ") = " << a;
                // Black and transparent pixels may touch anything, so the neighbour check is for
                // white and grey alone.
                if (a != 7 && a != 15) continue;
                const bool edge = x == 0 || y == 0 || x == SPRITE_SIZE - 1 || y == SPRITE_SIZE - 1;
                EXPECT_FALSE(edge) << "sprite " << s << ": light pixel on the edge at " << x << ", " << y;
                // EXPECT does not stop the test, so this skip is what keeps the neighbour lookups
                // below inside the picture.
                if (edge) continue;
                const int around[4] = {spriteart::pixelAt(p, x - 1, y), spriteart::pixelAt(p, x + 1, y),
                                       spriteart::pixelAt(p, x, y - 1), spriteart::pixelAt(p, x, y + 1)};
                // Light next to light or black is fine; just 0, where the box colour shows
                // through, is refused. Diagonal neighbours are not looked at.
                for (int n : around) {
                    EXPECT_NE(n, 0) << "sprite " << s << ": light pixel next to the box colour at "
                                    << x << ", " << y;
                }
            }
        }
        // The bounds are out of 1600 pixels a picture, so more than a quarter has to stay
        // transparent for the piece's colour to be seen.
        EXPECT_GT(counts[8], 100) << "sprite " << s << " has almost no outline";
        EXPECT_GT(counts[7], 200) << "sprite " << s << " has almost no white";
        EXPECT_GT(counts[0], 400) << "sprite " << s << " leaves little of the piece's colour";
    }
}

// The obstacle replaces its square of the light-grey board: a rock in black, grey and
// white that fills most of the square and stands out by its outline and shading.
TEST_F(ShippedSprites, ObstacleIsASolidRockOnTheBoard) {
    const auto& p = sheet[spriteart::SPRITE_OBSTACLE];
    // The limits start inverted so that the first pixel that is not grey sets all four. If there
    // were none, the width would come out as -1 - 40 + 1 = -40 and fail the check below.
    int left = SPRITE_SIZE, right = -1, top = SPRITE_SIZE, bottom = -1, black = 0;
    for (int y = 0; y < SPRITE_SIZE; ++y) {
        for (int x = 0; x < SPRITE_SIZE; ++x) {
            const int a = spriteart::pixelAt(p, x, y);
            // Transparent is not allowed here, unlike in the character pictures.
            EXPECT_TRUE(a == 7 || a == 8 || a == 15) << "obstacle (" << x << ", " << y << ") = " << a;
            // 15 is the grey of the board itself, so the extent of the rock is measured over the
            // other pixels.
            if (a != 15) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            black += a == 8;
        }
    }
    EXPECT_GE(right - left + 1, 32);
    EXPECT_GE(bottom - top + 1, 32);
    EXPECT_GT(black, 300);
}

TEST_F(ShippedSprites, EveryPictureIsItsOwn) {
    for (int a = 0; a < SPRITE_COUNT; ++a) {
        // Starting at a + 1 compares each pair once, 21 pairs for seven pictures, and never a
        // picture with itself.
        for (int b = a + 1; b < SPRITE_COUNT; ++b) {
            EXPECT_NE(sheet[static_cast<std::size_t>(a)], sheet[static_cast<std::size_t>(b)])
                << "sprites " << a << " and " << b << " are the same picture";
        }
    }
}

// ---- PNG writer ---------------------------------------------------------------------

std::uint32_t be32(const Bytes& b, std::size_t at) {
    // PNG stores its numbers with the high byte first: 00 00 02 80 is 640. The casts come before
    // the shifts because a plain byte would be promoted to int, where a set top bit shifted by 24
    // does not fit. The caller makes sure that four bytes are there.
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// Bit by bit, independent of the writer's table.
std::uint32_t referenceCrc(const std::uint8_t* data, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c ^= data[i];
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied exactly when a one is shifted out. Over the four letters of an empty IEND
        // chunk the function gives 0xAE426082.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A small inflater for what the writer may produce: stored and fixed-code blocks.
class Inflater {
public:
    // Keeps a reference, not a copy: the vector has to outlive the inflater, so a temporary must
    // not be passed.
    explicit Inflater(const Bytes& in) : in_(in) {}

    // Reads block after block until one has its final bit set, and returns false at the first
    // thing that does not fit, leaving what was unpacked so far in out. Pass out empty, since
    // distances are checked against its whole size.
    bool run(Bytes& out) {
        for (;;) {
            const int final = bit();
            const int type = bits(2);
            if (type == 0) {
                // A stored block goes on at the next byte boundary: bit 3 moves to 8, while a
                // position already at 8 stays.
                pos_ = (pos_ + 7) / 8 * 8;
                const int len = bits(16), nlen = bits(16);
                // The second number is the complement of the length, which catches a stream read
                // from the wrong position.
                if ((len ^ 0xFFFF) != nlen) return false;
                for (int i = 0; i < len; ++i) out.push_back(static_cast<std::uint8_t>(bits(8)));
            } else if (type == 1) {
                for (;;) {
                    const int sym = symbol();
                    // The fixed code also has room for 286 and 287, which stand for no length;
                    // refusing them keeps the index into the length tables at 28 or below.
                    if (sym < 0 || sym > 285) return false;
                    if (sym < 256) {
                        out.push_back(static_cast<std::uint8_t>(sym));
                        continue;
                    }
                    // Ends this block, not the stream; the final bit read at its start decides
                    // below whether another follows.
                    if (sym == 256) break;
                    static const int lbase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
                    static const int lextra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
                    static const int dbase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
                    static const int dextra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                                 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
                    const int li = sym - 257;
                    // Base plus extra bits: symbol 266 has index 9, base 13 and one extra bit, so
                    // it means 13 or 14 bytes.
                    const int length = lbase[li] + bits(lextra[li]);
                    const int dcode = huff(5);
                    // Five bits reach 31 but the distance tables have 30 entries, so this has to
                    // come before the lookup.
                    if (dcode > 29) return false;
                    const int distance = dbase[dcode] + bits(dextra[dcode]);
                    if (distance > static_cast<int>(out.size())) return false;
                    // The copy goes byte by byte and looks at the growing output each time,
                    // because a match may overlap itself: after "ab", distance 2 and length 5
                    // append "ababa".
                    for (int i = 0; i < length; ++i) out.push_back(out[out.size() - static_cast<std::size_t>(distance)]);
                    ++matches;
                }
            } else {
                return false;
            }
            // Past the end bit() supplies zeros, and seven zeros are the end-of-block symbol, so
            // the loop above cannot run forever on a cut stream. The damage is then reported here,
            // before the final bit is trusted.
            if (overrun_) return false;
            if (final) return true;
        }
    }

    // A partly read byte counts as used: 17 bits are 3 bytes.
    std::size_t bytesUsed() const { return (pos_ + 7) / 8; }
    int matches = 0;

private:
    int bit() {
        if (pos_ / 8 >= in_.size()) {
            overrun_ = true;
            return 0;
        }
        const int b = (in_[pos_ / 8] >> (pos_ % 8)) & 1;
        ++pos_;
        return b;
    }
    // Takes the first bit as the lowest: 1, 1, 0 gives 3. With n = 0 it reads nothing and gives 0,
    // as lengths and distances without extra bits need.
    int bits(int n) {
        int v = 0;
        for (int i = 0; i < n; ++i) v |= bit() << i;
        return v;
    }
    // Huffman codes come with the highest bit first, the reverse of bits(): 1, 1, 0 gives 6.
    int huff(int n) {
        int v = 0;
        for (int i = 0; i < n; ++i) v = (v << 1) | bit();
        return v;
    }
    // The fixed codes are 7, 8 or 9 bits long, and the value read so far tells whether more are
    // needed. 'A' (65) is the 8-bit code 0x71: its first seven bits are 0x38, above 0x17, so one
    // more is read, and 0x71 - 0x30 = 65.
    int symbol() {
        int code = huff(7);
        if (code <= 0x17) return 256 + code;
        code = (code << 1) | bit();
        if (code >= 0x30 && code <= 0xBF) return code - 0x30;
        if (code >= 0xC0 && code <= 0xC7) return 280 + code - 0xC0;
        code = (code << 1) | bit();
        if (code >= 0x190 && code <= 0x1FF) return 144 + code - 0x190;
        return -1;
    }

    const Bytes& in_;
    // Counts bits, not bytes; the low bit of a byte is read first.
    std::size_t pos_ = 0;
    // Once set it stays set, so a check after a whole block is enough.
    bool overrun_ = false;
};

// The process id keeps test programs that run side by side apart. The tests of one process share
// the directory, so each removes it at its end; the file count in the first one needs it to start
// empty.
std::string scratchDir() {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("nemotas-png-test-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// pixels has to return width * height * 3 bytes, red, green and blue for each pixel. A false
// expectMatches means that the packing is not checked, not that matches are forbidden.
struct PngCase {
    const char* what;
    int width, height;
    Bytes (*pixels)(int w, int h);
    bool expectMatches;
};

Bytes noise(int w, int h) {
    std::mt19937 rng(7);
    Bytes b(static_cast<std::size_t>(w * h * 3));
    for (auto& v : b) v = static_cast<std::uint8_t>(rng());
    return b;
}

// Fields of 40 by 25 pixels, grey or dark in turn, with a blue in the dark ones that grows down
// the picture: at (40, 200) of 400 rows, 1 + 8 is odd, so the pixel is dark with blue 200 * 255 /
// 400 = 127. Along a row each field is flat, which gives the packer its repeats.
Bytes stripes(int w, int h) {
    Bytes b;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool light = ((x / 40) + (y / 25)) % 2 == 0;
            b.push_back(light ? 170 : 0);
            b.push_back(light ? 170 : 0);
            b.push_back(static_cast<std::uint8_t>(light ? 170 : (y * 255 / h)));
        }
    return b;
}

TEST(Png, WrittenFileIsValidAndHoldsThePixels) {
    const PngCase cases[] = {
        {"one pixel", 1, 1, [](int, int) { return Bytes{12, 34, 56}; }, false},
        {"small odd sizes", 3, 2, noise, false},
        {"noise", 97, 61, noise, false},
        {"screen-sized flat areas", 640, 400, stripes, true},
        {"one long row", 20000, 1, stripes, true},
    };
    const std::string dir = scratchDir();
    for (const PngCase& k : cases) {
        const std::string path = dir + "/picture.png";
        const Bytes rgb = k.pixels(k.width, k.height);
        std::string error;
        ASSERT_TRUE(writePng(path, k.width, k.height, rgb, &error)) << k.what << ": " << error;
        const Bytes png = readBytes(path);
        // The least a file can hold: signature 8, IHDR 12 + 13, an IDAT and an IEND of 12 each
        // without data. It also makes the comparison of the signature below stay inside the file.
        ASSERT_GE(png.size(), 8u + 25 + 12 + 12) << k.what;
        const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin())) << k.what;

        // Chunks: IHDR first, one or more IDAT, IEND last; each CRC over type and data.
        std::vector<std::string> types;
        Bytes zlib;
        std::size_t at = 8;
        while (at + 12 <= png.size()) {
            const std::uint32_t length = be32(png, at);
            // Has to be fatal and come first: the type, the CRC and the data are all read at
            // places that depend on this length.
            ASSERT_LE(at + 12 + length, png.size()) << k.what;
            const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                   png.begin() + static_cast<std::ptrdiff_t>(at + 8));
            types.push_back(type);
            EXPECT_EQ(be32(png, at + 8 + length), referenceCrc(png.data() + at + 4, length + 4))
                << k.what << ": CRC of " << type;
            if (type == "IHDR") {
                ASSERT_EQ(length, 13u) << k.what;
                EXPECT_EQ(be32(png, at + 8), static_cast<std::uint32_t>(k.width)) << k.what;
                EXPECT_EQ(be32(png, at + 12), static_cast<std::uint32_t>(k.height)) << k.what;
                EXPECT_EQ(png[at + 16], 8) << k.what << ": bit depth";
                EXPECT_EQ(png[at + 17], 2) << k.what << ": colour type RGB";
                // The last three header bytes are compression, filter method and interlace, each
                // 0.
                EXPECT_EQ(png[at + 18], 0) << k.what;
                EXPECT_EQ(png[at + 19], 0) << k.what;
                EXPECT_EQ(png[at + 20], 0) << k.what;
            }
            if (type == "IDAT") {
                // The IDAT chunks are pieces of a single zlib stream that may be cut anywhere, so
                // they are joined before being unpacked.
                zlib.insert(zlib.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                            png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
            }
            at += 12 + length;
        }
        EXPECT_EQ(at, png.size()) << k.what << ": bytes after the last chunk";
        ASSERT_GE(types.size(), 3u) << k.what;
        EXPECT_EQ(types.front(), "IHDR") << k.what;
        EXPECT_EQ(types.back(), "IEND") << k.what;

        // The zlib stream: header, deflate data, Adler-32 of the scanlines.
        ASSERT_GE(zlib.size(), 6u) << k.what;
        EXPECT_EQ(zlib[0] & 0x0F, 8) << k.what << ": deflate";
        // The two header bytes, read as one number, must divide by 31: 0x78 0x01 is 30721 = 31 *
        // 991.
        EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0) << k.what << ": header check";
        EXPECT_EQ(zlib[1] & 0x20, 0) << k.what << ": no preset dictionary";
        const Bytes deflate(zlib.begin() + 2, zlib.end() - 4);
        Inflater inflater(deflate);
        Bytes raw;
        ASSERT_TRUE(inflater.run(raw)) << k.what;
        // The final block has to end in the last byte before the checksum, so nothing is left
        // over.
        EXPECT_EQ(inflater.bytesUsed(), deflate.size()) << k.what;
        Bytes expected;
        for (int y = 0; y < k.height; ++y) {
            // Each row begins with its filter type, and 0 (no filter) is demanded: 3 by 2 pixels
            // make 2 * (1 + 9) = 20 bytes. A writer that chose other filters would have to change
            // this comparison too.
            expected.push_back(0);
            const auto row = rgb.begin() + static_cast<std::ptrdiff_t>(y) * k.width * 3;
            expected.insert(expected.end(), row, row + k.width * 3);
        }
        ASSERT_EQ(raw, expected) << k.what;
        // The sums start at 1 and 0: a single zero byte gives a = 1 and b = 1, so 0x00010001.
        std::uint32_t a = 1, b = 0;
        for (auto v : raw) {
            a = (a + v) % 65521;
            b = (b + a) % 65521;
        }
        EXPECT_EQ(be32(zlib, zlib.size() - 4), (b << 16) | a) << k.what << ": Adler-32";
        if (k.expectMatches) {
            EXPECT_GT(inflater.matches, 0) << k.what;
            // For 640 by 400 the raw data is 400 * 1921 = 768400 bytes, so the file has to stay
            // below 76840.
            EXPECT_LT(png.size(), raw.size() / 10) << k.what << ": flat areas should pack well";
        }
    }
    // Nothing but the picture is left in the directory.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "picture.png");
    }
    EXPECT_EQ(files, 1);
    std::filesystem::remove_all(dir);
}

TEST(Png, FailedWriteKeepsTheOldFile) {
    const std::string dir = scratchDir();
    const std::string path = dir + "/keep.png";
    std::string error;
    // 2 * 2 * 3 = 12 bytes, the right amount; the table below goes one to either side of it.
    ASSERT_TRUE(writePng(path, 2, 2, Bytes(12, 200), &error)) << error;
    const Bytes good = readBytes(path);

    struct Case {
        const char* what;
        int width, height;
        std::size_t bytes;
    };
    // Zero width comes with zero bytes, so the amount of data agrees with the size and the refusal
    // must come from the width itself.
    const Case cases[] = {
        {"too few bytes", 2, 2, 11},
        {"too many bytes", 2, 2, 13},
        {"zero width", 0, 2, 0},
        {"negative height", 2, -1, 0},
    };
    for (const Case& k : cases) {
        // Cleared so that the message of an earlier case cannot satisfy the check for the path.
        error.clear();
        EXPECT_FALSE(writePng(path, k.width, k.height, Bytes(k.bytes, 1), &error)) << k.what;
        EXPECT_NE(error.find(path), std::string::npos) << k.what << ": " << error;
        EXPECT_EQ(readBytes(path), good) << k.what;
    }
    error.clear();
    // The picture itself is valid here; the missing directory is what has to make the write fail,
    // and the writer must not create it.
    EXPECT_FALSE(writePng(dir + "/no/such/dir/x.png", 1, 1, Bytes(3, 0), &error));
    EXPECT_NE(error.find("no/such/dir"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

}  // namespace

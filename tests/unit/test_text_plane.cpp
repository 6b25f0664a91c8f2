// The text plane: cells of full- and half-width characters, printing and its
// formats, the runner's text and colour pictures, text shown over graphics.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/sjis.h"

namespace {

// Drives the text plane through its public calls. Shift-JIS text goes in by locateText,
// setTextColour, printText and printFormatted, and is read back as raw cells, as UTF-8 and colour
// pictures, or as composed pixels. The machine is state shared by all these tests, so the fixture
// resets it, opens the game screen and clears the text before each one. Rows and columns count
// from 1, and the helpers convert between the UTF-8 of the literals here and the codes on the
// plane.
class TextPlane : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine();
        openGameScreen();
        // Also puts the cursor at row 1, column 1, where the tests that print without locateText
        // start.
        clearScreen();
        setTextColour(7);
    }
};

std::string sj(const char* utf8) { return utf8ToSjis(utf8); }

// The text must begin with a full-width character: just its first two bytes are used. The casts
// keep bytes from 0x80 up from turning negative where char is signed.
std::uint16_t jisOf(const char* utf8) {
    const std::string s = utf8ToSjis(utf8);
    return sjisToJis(static_cast<std::uint8_t>(s[0]), static_cast<std::uint8_t>(s[1]));
}

// A newline at the very end adds no empty entry, so 25 rows that each end in one give 25 entries.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A row of the text plane as UTF-8, without the blanks at its end.
std::string row(int n) {
    // Row n is entry n - 1. For n = 0 the index wraps to a huge one and at() throws, which fails
    // the test instead of reading outside the vector.
    std::string line = lines(textPlaneUtf8()).at(static_cast<std::size_t>(n - 1));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Indexed by the 1-based row and column as they stand, without the n - 1 of row().
const TextCell& cell(int r, int c) { return textPlane()[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; }

// ---- cells -------------------------------------------------------------------------------

TEST_F(TextPlane, FullWidthCharacterTakesTwoCellsHalfWidthKatakanaOne) {
    locateText(3, 10);
    setTextColour(4);
    printText(sj("あｱA"), false);
    const std::uint16_t a = jisOf("あ");
    EXPECT_EQ(cell(3, 10).code, a);
    EXPECT_FALSE(cell(3, 10).rightHalf);
    // Both halves hold the whole character's code; rightHalf alone tells them apart.
    EXPECT_EQ(cell(3, 11).code, a);
    EXPECT_TRUE(cell(3, 11).rightHalf);
    EXPECT_EQ(cell(3, 11).colour, 4);
    EXPECT_EQ(cell(3, 12).code, 0xB1);  // half-width katakana a
    EXPECT_FALSE(cell(3, 12).rightHalf);
    EXPECT_EQ(cell(3, 13).code, 'A');
    // An unprinted cell holds code 0, not a space. The text took columns 10 to 13: two for あ, one
    // each for ｱ and A.
    EXPECT_EQ(cell(3, 14).code, 0);
    EXPECT_EQ(cell(3, 9).code, 0);
}

TEST_F(TextPlane, OverwritingHalfOfAFullWidthCharacterBlanksItsOtherHalf) {
    struct Case {
        int column;
        const char* overwrite;
        const char* row;  // row 1 after "あいZ" from column 1 and the overwrite
    };
    // Before the overwrite あ is in columns 1 and 2, い in 3 and 4, Z in 5. So う at column 2 covers
    // 2 and 3, which blanks columns 1 and 4 and leaves Z alone.
    const Case cases[] = {
        {1, "x", "x いZ"},     // the left half of あ: its right half goes
        {2, "x", " xいZ"},     // the right half of あ: its left half goes
        {3, "x", "あx Z"},
        {4, "x", "あ xZ"},
        {2, "う", " う Z"},    // one full-width character over halves of two
        {4, "かき", "あ かき"},
        {5, "か", "あいか"},
        {1, "ｱ", "ｱ いZ"},
        {3, "い", "あいZ"},    // exactly over itself
    };
    for (const Case& c : cases) {
        clearScreen();
        printText(sj("あいZ"), false);
        locateText(1, c.column);
        printText(sj(c.overwrite), false);
        EXPECT_EQ(row(1), c.row) << c.column << " " << c.overwrite;
    }
}

TEST_F(TextPlane, CharactersPastColumnEightyGoOnTheNextRow) {
    struct Case {
        int column;
        const char* text;
        const char* row2;
        const char* row3;
    };
    // With あ at column 80 one cell is left, so the whole character moves to row 3, column 80 stays
    // blank and Q follows in column 3. At column 79 it just fits, and only Q moves.
    const Case cases[] = {
        {80, "あQ", "", "あQ"},           // a full-width character never splits
        {79, "あQ", "あ", "Q"},
        {80, "ab", "a", "b"},
        {78, "ｱｲｳｴ", "ｱｲｳ", "ｴ"},
    };
    for (const Case& c : cases) {
        clearScreen();
        locateText(2, c.column);
        printText(sj(c.text), false);
        SCOPED_TRACE(testing::Message() << c.column << " " << c.text);
        const std::string lead(static_cast<std::size_t>(c.column - 1), ' ');
        // When nothing stays on row 2 the lead is left out too, because row() strips a row of
        // blanks down to an empty string.
        EXPECT_EQ(row(2), *c.row2 ? lead + c.row2 : std::string());
        EXPECT_EQ(row(3), c.row3);
    }
}

TEST_F(TextPlane, EndLineMovesToColumnOneOfTheNextRow) {
    locateText(5, 10);
    printText("ab", true);
    printText("c", false);
    // An empty text still ends the line: the cursor goes from behind the c on row 6 to row 7.
    printText("", true);
    printText("d", false);
    EXPECT_EQ(row(5), "         ab");
    EXPECT_EQ(row(6), "c");
    EXPECT_EQ(row(7), "d");
}

TEST_F(TextPlane, TextOutsideThePlaneIsDropped) {
    locateText(25, 79);
    printText("abcd", false);  // c and d would go on row 26
    locateText(-2, 5);
    printText(sj("xあ"), false);
    // The cursor advances even over a dropped character, so z lands in column 1.
    locateText(1, 0);
    printText("yz", false);   // y would be in column 0
    locateText(30, 1);
    printText("w", true);
    const std::vector<std::string> all = lines(textPlaneUtf8());
    ASSERT_EQ(all.size(), 25u);
    // Still on row 25: running off the bottom does not scroll the plane.
    EXPECT_EQ(row(25), std::string(78, ' ') + "ab");
    EXPECT_EQ(row(1), "z");
    for (int r = 2; r <= 24; ++r) EXPECT_EQ(row(r), "") << r;
}

TEST_F(TextPlane, ClearScreenBlanksTheTextAndHomesTheCursor) {
    locateText(10, 10);
    printText(sj("あいう"), false);
    clearScreen();
    printText("x", false);
    EXPECT_EQ(row(1), "x");
    EXPECT_EQ(row(10), "");
}

// ---- formats ---------------------------------------------------------------------------------

TEST_F(TextPlane, PrintFormattedFieldsAndPlainCharacters) {
    struct Case {
        const char* what;
        // The argument lists mix texts and numbers, so each case makes its own call; a lambda
        // without captures converts to this plain pointer.
        void (*print)();
        const char* row;
    };
    // Two & with only n blanks between them make a field of n + 2 bytes, so four bytes hold two
    // full-width characters. Four # make a right-aligned number: eight are two fields, and a fifth
    // stands as itself, as do shorter runs and an & without its partner.
    const Case cases[] = {
        {"text cut to n + 2", [] { printFormatted("[&  &]", {"abcdef"}, false); }, "[abcd]"},
        {"text padded to n + 2", [] { printFormatted("[&  &]", {"ab"}, false); }, "[ab  ]"},
        {"two-byte field", [] { printFormatted("[&&]", {"xyz"}, false); }, "[xy]"},
        {"cut counts bytes", [] { printFormatted("[&  &]", {utf8ToSjis("あいう")}, false); }, "[あい]"},
        {"small number", [] { printFormatted("[####]", {7}, false); }, "[   7]"},
        {"rounded down", [] { printFormatted("[####]", {12.4}, false); }, "[  12]"},
        {"rounded up", [] { printFormatted("[####]", {12.6}, false); }, "[  13]"},
        {"negative", [] { printFormatted("[####]", {-5}, false); }, "[  -5]"},
        {"zero", [] { printFormatted("[####]", {0}, false); }, "[   0]"},
        {"four digits", [] { printFormatted("[####]", {2001}, false); }, "[2001]"},
        {"fields in order", [] { printFormatted("No.#### & &!", {42, "xyz1"}, false); }, "No.  42 xyz!"},
        {"two numbers", [] { printFormatted("########", {1, 23}, false); }, "   1  23"},
        {"lone signs stand", [] { printFormatted("a#b###c&d& x&", {}, false); }, "a#b###c&d& x&"},
        {"five signs", [] { printFormatted("#####", {3}, false); }, "   3#"},
    };
    for (const Case& c : cases) {
        clearScreen();
        c.print();
        EXPECT_EQ(row(1), c.row) << c.what;
    }
}

TEST_F(TextPlane, PrintFormattedEndsTheLineLikePrintText) {
    locateText(4, 3);
    printFormatted("####", {9}, true);
    printText("n", false);
    EXPECT_EQ(row(4), "     9");
    EXPECT_EQ(row(5), "n");
}

TEST_F(TextPlane, FullWidthNumbersTakeTwoColumnsPerCharacter) {
    struct Case {
        const char* half;
        const char* shown;
        int columns;
    };
    const Case cases[] = {
        {" 5", "　５", 4},
        {"-3", "－３", 4},
        {"1.5", "１．５", 6},
        {"No.ｱ", "Ｎｏ．ア", 8},
        {"か1", "か１", 4},
    };
    for (const Case& c : cases) {
        clearScreen();
        printText(toFullWidth(utf8ToSjis(c.half)), false);
        printText("|", false);
        EXPECT_EQ(row(1), std::string(c.shown) + "|") << c.half;
        // The picture shows a full-width character once, so only the cell behind the text proves
        // the width: " 5" fills columns 1 to 4 and the bar is in 5.
        EXPECT_EQ(cell(1, c.columns + 1).code, '|') << c.half;
    }
}

// ---- the runner's pictures of the plane --------------------------------------------------------

TEST_F(TextPlane, Utf8PictureShowsAFullWidthCharacterOnceAndEmptyCellsAsBlanks) {
    const std::string empty = textPlaneUtf8();
    const std::vector<std::string> emptyLines = lines(empty);
    ASSERT_EQ(emptyLines.size(), 25u);
    for (const std::string& l : emptyLines) EXPECT_EQ(l, std::string(80, ' '));
    // lines() gives the same entries with or without the last newline, so it is checked here.
    EXPECT_EQ(empty.back(), '\n');

    locateText(2, 1);
    printText(sj("あｱ"), false);
    locateText(2, 79);
    printText(sj("い"), false);
    const std::vector<std::string> after = lines(textPlaneUtf8());
    // あｱ takes 3 columns and い the last 2, which leaves 80 - 5 = 75 blanks.
    EXPECT_EQ(after[1], "あｱ" + std::string(75, ' ') + "い");
}

TEST_F(TextPlane, ColourPictureGivesEachColumnsDigitAndDotsForBlanks) {
    setTextColour(3);
    printText("A", false);
    setTextColour(4);
    printText(" ", false);
    setTextColour(5);
    printText(sj("　"), false);
    setTextColour(0);
    printText(sj("あ"), false);
    setTextColour(6);
    printText(sj("ｱ"), false);
    const std::vector<std::string> all = lines(textPlaneColours());
    ASSERT_EQ(all.size(), 25u);
    // A is column 1, the half-width blank 2, the full-width blank 3 and 4, あ 5 and 6, ｱ 7. Colour
    // 0 gives the digit 0, not a dot.
    EXPECT_EQ(all[0], "3...006" + std::string(73, '.'));
    for (std::size_t r = 1; r < 25; ++r) EXPECT_EQ(all[r], std::string(80, '.'));
}

// ---- text over graphics ---------------------------------------------------------------------------

TEST_F(TextPlane, TextDotsShowInTheirColourTheRestOfTheCellShowsGraphics) {
    fillBox(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 7);  // white
    // The last two coordinates are distances to the far edge, not a corner: 32 + 15 = 47, the
    // bottom line of row 3.
    fillBox(0, 32, SCREEN_WIDTH - 1, 15, 1);                  // row 3 blue
    setPalette(2, 0x000);  // the text colours are not the palette's
    locateText(2, 3);
    // Colour 0 must cover the white with black, not let it through.
    setTextColour(0);
    printText("A", false);
    locateText(3, 5);
    setTextColour(2);
    printText(sj("あ"), false);
    std::vector<std::uint32_t> frame;
    composeFrame(frame);

    struct Check {
        int row, column;
        const std::uint8_t* glyph;
        // A full-width glyph has two bytes to a line, and half picks the left (0) or right (1)
        // one.
        int bytesPerRow, half;
        std::uint32_t ink, paper;
    };
    const std::uint8_t* blank = halfGlyph(' ');
    const Check checks[] = {
        {2, 3, halfGlyph('A'), 1, 0, 0x000000, 0xFFFFFF},
        {3, 5, fullGlyph(jisOf("あ")), 2, 0, 0x00FF00, 0x0000FF},
        {3, 6, fullGlyph(jisOf("あ")), 2, 1, 0x00FF00, 0x0000FF},
        {2, 4, blank, 1, 0, 0, 0xFFFFFF},  // an empty cell: graphics only
    };
    for (const Check& c : checks) {
        int ink = 0;
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 8; ++i) {
                const bool dot = c.glyph[j * c.bytesPerRow + c.half] >> (7 - i) & 1;
                ink += dot;
                const int x = (c.column - 1) * 8 + i, y = (c.row - 1) * 16 + j;
                ASSERT_EQ(frame[static_cast<std::size_t>(y * SCREEN_WIDTH + x)], dot ? c.ink : c.paper)
                    << "cell " << c.row << "," << c.column << " dot " << i << "," << j;
            }
        if (c.glyph != blank) {
            // A glyph without dots would match the paper everywhere and pass, so some ink is
            // required.
            EXPECT_GT(ink, 10) << "cell " << c.row << "," << c.column;
        }
    }
}

}  // namespace

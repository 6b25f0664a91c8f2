// The item reader: separators, quoted and unquoted texts, empty items, the end
// of the file, numbers and their 16-bit reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/formats/item_reader.h"

namespace {

// One read of a sequence: a number, a text, or the end-of-file failure.
struct Read {
    // The two AtEnd kinds expect the reader to return false and to leave its target alone, so
    // number and text carry nothing for them.
    enum Kind { Number, Text, NumberAtEnd, TextAtEnd } kind;
    double number = 0;
    std::string text;
};
Read num(double n) { return {Read::Number, n, {}}; }
Read txt(std::string t) { return {Read::Text, 0, std::move(t)}; }
const Read END_NUMBER{Read::NumberAtEnd, 0, {}};
const Read END_TEXT{Read::TextAtEnd, 0, {}};

struct Case {
    const char* what;
    std::string input;
    std::vector<Read> reads;
};

// All reads of a case go through one source, so each starts where the one before stopped. A
// separator that is left behind or taken twice therefore shows up as a wrong value in the next
// read.
void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        ItemSource source{c.input};
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            const Read& r = c.reads[i];
            SCOPED_TRACE(testing::Message() << c.what << ", read " << i + 1);
            if (r.kind == Read::Number || r.kind == Read::NumberAtEnd) {
                // A value that no case expects, so a target written to by a failed read is
                // noticed. The text branch uses "untouched" in the same way.
                double value = -777;
                const bool ok = readNumberItem(source, value);
                EXPECT_EQ(ok, r.kind == Read::Number);
                // The value is judged by the returned flag, not by the expected kind: a wrong flag
                // is reported by the line above, and this one still checks that success wrote the
                // target and failure did not.
                EXPECT_DOUBLE_EQ(value, ok ? r.number : -777);
            } else {
                std::string value = "untouched";
                const bool ok = readTextItem(source, value);
                EXPECT_EQ(ok, r.kind == Read::Text);
                EXPECT_EQ(value, ok ? r.text : "untouched");
            }
        }
    }
}

TEST(ItemReader, NumbersAndTheirSeparators) {
    // One separator ends one item, and CR LF counts as one. In "1 ,,2" the blank and the first
    // comma together end the 1, the second comma ends an item with nothing in it, and the reads
    // give 1, 0, 2.
    runCases({
        {"commas", "1,2,3", {num(1), num(2), num(3), END_NUMBER}},
        {"blanks", "1 2   3", {num(1), num(2), num(3), END_NUMBER}},
        {"CR LF", "1\r\n2\r\n3\r\n", {num(1), num(2), num(3), END_NUMBER}},
        {"lone CR", "1\r2\r3", {num(1), num(2), num(3), END_NUMBER}},
        {"leading blanks", "   7,  8", {num(7), num(8), END_NUMBER}},
        {"blanks then a comma use that comma", "1   ,2", {num(1), num(2), END_NUMBER}},
        {"blanks then a line end use it", "1  \r\n2", {num(1), num(2), END_NUMBER}},
        {"only one comma after blanks", "1 ,,2", {num(1), num(0), num(2), END_NUMBER}},
        {"mixed", "10, 20\r\n30 ,40\r50", {num(10), num(20), num(30), num(40), num(50), END_NUMBER}},
    });
}

TEST(ItemReader, Texts) {
    // A closing quote takes the blanks and the one separator after it along; otherwise an empty
    // text would turn up between "x" and "y". A text without its closing quote ends with the file.
    // In the last case the second byte, 0x5c, is also the code of a backslash and must come back
    // as it is.
    runCases({
        {"quoted with comma and line end", "\"a,b\r\nc\",5", {txt("a,b\r\nc"), num(5), END_TEXT}},
        {"quoted then blanks and comma", "\"x\"  ,\"y\"", {txt("x"), txt("y"), END_TEXT}},
        {"quoted then line end", "\"x\"\r\n\"y\"\r\n", {txt("x"), txt("y"), END_TEXT}},
        {"quoted keeps blanks", "\"  a b  \",c", {txt("  a b  "), txt("c")}},
        {"quoted to the end of the file", "\"abc", {txt("abc"), END_TEXT}},
        {"unquoted keeps inner blanks, drops outer", "  hello  world   ,next", {txt("hello  world"), txt("next")}},
        {"unquoted to a line end", "ab c \r\nd", {txt("ab c"), txt("d"), END_TEXT}},
        {"unquoted to the end of the file", "last one  ", {txt("last one"), END_TEXT}},
        {"two-byte characters pass", "\x82\xa0\x82\xa2,\x83\x5c", {txt("\x82\xa0\x82\xa2"), txt("\x83\x5c")}},
    });
}

TEST(ItemReader, EmptyItemsReadAsZeroOrEmptyText) {
    // In "1,\r\n2" the comma ends the 1 and the line end then ends an empty item, so a 0 stands
    // between 1 and 2. A separator is what makes an empty item count.
    runCases({
        {"two commas", "1,,3", {num(1), num(0), num(3), END_NUMBER}},
        {"two commas, texts", "a,,c", {txt("a"), txt(""), txt("c"), END_TEXT}},
        {"line end after a comma", "1,\r\n2", {num(1), num(0), num(2), END_NUMBER}},
        {"line end after a comma, texts", "a,\r\nb", {txt("a"), txt(""), txt("b"), END_TEXT}},
        {"empty line", "1\r\n\r\n2", {num(1), num(0), num(2), END_NUMBER}},
        {"empty line, texts", "a\r\n\r\nb", {txt("a"), txt(""), txt("b"), END_TEXT}},
        {"leading comma", ",5", {num(0), num(5)}},
        {"empty quotes", "\"\",x", {txt(""), txt("x")}},
    });
}

TEST(ItemReader, EndOfFileBeforeAnItemFailsAndLeavesTheTarget) {
    // After "4," no separator follows, so there is no empty item to read and the next read fails.
    // Failing does not move the source on: further reads of either type fail again.
    runCases({
        {"empty file", "", {END_NUMBER, END_TEXT}},
        {"only blanks", "    ", {END_NUMBER, END_TEXT}},
        {"after the last comma", "4,", {num(4), END_NUMBER, END_TEXT}},
        {"after trailing blanks", "4,  ", {num(4), END_NUMBER}},
        {"after the last line end", "4\r\n", {num(4), END_TEXT}},
        {"stays at the end", "4", {num(4), END_NUMBER, END_NUMBER, END_TEXT}},
    });
}

TEST(ItemReader, NumberTexts) {
    // The longest start of the item that forms a number counts, and the rest up to the separator
    // is dropped: "3e" gives 3 and the next read gives 4. A zero stays 0 even with an exponent
    // beyond the range of a double.
    runCases({
        {"garbage reads as 0", "abc,1", {num(0), num(1)}},
        {"digits then garbage", "12abc,1", {num(12), num(1)}},
        {"negative", "-45", {num(-45)}},
        {"plus", "+7", {num(7)}},
        {"fraction", "3.25", {num(3.25)}},
        {"negative fraction", "-0.5", {num(-0.5)}},
        {"no leading digit", ".75", {num(0.75)}},
        {"exponent", "1e3,2.5E-2,-4e+1", {num(1000), num(0.025), num(-40)}},
        {"exponent without digits", "3e,4", {num(3), num(4)}},
        {"zero with a huge exponent", "0e400,0.0E999,-0e500", {num(0), num(0), num(0)}},
        {"sign alone", "-", {num(0)}},
    });
}

TEST(ItemReader, Sixteen) {
    struct Case {
        const char* input;
        bool ok;
        short value;  // when ok
    };
    // The value is rounded before the range is checked: 32767.4 becomes 32767 and fits, -12.6
    // becomes -13, while 32768 is refused. 1e400 is too large even for a double and must be
    // refused as well.
    const Case cases[] = {
        {"32767,9", true, 32767},   {"-32768,9", true, -32768}, {"0,9", true, 0},
        {"12.4,9", true, 12},       {"-12.6,9", true, -13},     {"32767.4,9", true, 32767},
        {"32768,9", false, 0},      {"-32769,9", false, 0},     {"1e9,9", false, 0},
        {"-1e9,9", false, 0},       {"1e400,9", false, 0},      {"0e400,9", true, 0},
    };
    for (const Case& c : cases) {
        ItemSource source{c.input};
        short target = 1234;
        EXPECT_EQ(readNumberItem16(source, target), c.ok) << c.input;
        EXPECT_EQ(target, c.ok ? c.value : 1234) << c.input;
        // Either way the item is used up: the next one is the 9.
        short next = 0;
        EXPECT_TRUE(readNumberItem16(source, next)) << c.input;
        EXPECT_EQ(next, 9) << c.input;
    }
    // Blanks alone hold no item, so this fails as the end of the file does, not as a number out of
    // range, and the target stays.
    ItemSource empty{"  "};
    short target = 55;
    EXPECT_FALSE(readNumberItem16(empty, target));
    EXPECT_EQ(target, 55);
}

}  // namespace

// The item reader of the game's text data files (stage file, score file).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The most of a text data file that is read: far more than a stage or score
// file of the game's layout holds (a few hundred bytes), far less than memory.
constexpr std::size_t TEXT_FILE_READ_LIMIT = std::size_t{1} << 20;

// An open text data file: its bytes and the read position.
struct ItemSource {
    std::string bytes;
    std::size_t pos = 0;
    bool atEnd() const { return pos >= bytes.size(); }
};

// Read the next item. Both return false for the end-of-file failure (the file
// ends before the first character of the item, after the blanks); the target
// is then left unchanged.
bool readTextItem(ItemSource& source, std::string& target);

// A number item as a double: a plain decimal with optional sign, fraction and
// exponent; characters after the number's text are ignored and an item with
// no number in front reads as 0.
bool readNumberItem(ItemSource& source, double& target);
// The value readNumberItem gives the item text `text`.
double numberItemValue(const std::string& text);

// The reading of a number item into a signed 16-bit integer. An item whose
// value lies outside -32768..32767 fails like an overflow inside the
// error-trap window: the item is used up, the target is left unchanged and
// the result is false (as it is at the end of the file).
bool readNumberItem16(ItemSource& source, short& target);

// A UTF-8 byte-order mark at the start of the file is no part of its items.
void skipByteOrderMark(ItemSource& source);
// A file's bytes to read items from, past a byte-order mark.
ItemSource itemsOf(std::string_view bytes);

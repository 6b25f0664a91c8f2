// Items: numbers and texts separated by commas, blanks or CR(LF) line ends.
#include "files/item_reader.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

void skipBlanks(ItemSource& s) {
    while (!s.atEnd() && s.bytes[s.pos] == ' ') ++s.pos;
}

// Uses up a line end at the read position: a CR, and an LF directly after it.
void useLineEnd(ItemSource& s) {
    ++s.pos;
    if (!s.atEnd() && s.bytes[s.pos] == LF) ++s.pos;
}

// After a number that ended at a blank, or after a closing quote: blanks are
// skipped, then one comma or one line end is used up if it comes next.
void useTrailingSeparator(ItemSource& s) {
    skipBlanks(s);
    if (s.atEnd()) return;
    if (s.bytes[s.pos] == ',') ++s.pos;
    else if (s.bytes[s.pos] == CR) useLineEnd(s);
}

// The value of a number item's text: sign, digits, fraction, exponent.
double numberValue(const std::string& text) {
    std::size_t i = 0;
    double sign = 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') sign = -1;
        ++i;
    }
    double value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value += (text[i] - '0') * scale;
            scale /= 10;
            ++i;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        int expSign = 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            if (text[j] == '-') expSign = -1;
            ++j;
        }
        int exponent = 0;
        bool any = false;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            if (exponent < 400) exponent = exponent * 10 + (text[j] - '0');
            any = true;
            ++j;
        }
        // A zero stays zero: 0 times the infinity of 1e400 would be no number.
        if (any && value != 0) value *= std::pow(10.0, expSign * exponent);
    }
    return sign * value;
}

}  // namespace

bool readTextItem(ItemSource& s, std::string& target) {
    skipBlanks(s);
    if (s.atEnd()) return false;
    std::string text;
    if (s.bytes[s.pos] == '"') {
        ++s.pos;
        while (!s.atEnd() && s.bytes[s.pos] != '"') text += s.bytes[s.pos++];
        if (!s.atEnd()) ++s.pos;  // the closing quote
        useTrailingSeparator(s);
    } else {
        while (!s.atEnd()) {
            const char c = s.bytes[s.pos];
            if (c == ',') { ++s.pos; break; }
            if (c == CR) { useLineEnd(s); break; }
            text += c;
            ++s.pos;
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    target = text;
    return true;
}

bool readNumberItem(ItemSource& s, double& target) {
    skipBlanks(s);
    if (s.atEnd()) return false;
    std::string text;
    while (!s.atEnd()) {
        const char c = s.bytes[s.pos];
        if (c == ',') { ++s.pos; break; }
        if (c == CR) { useLineEnd(s); break; }
        if (c == ' ') { useTrailingSeparator(s); break; }
        text += c;
        ++s.pos;
    }
    target = numberValue(text);
    return true;
}

bool readNumberItem16(ItemSource& s, short& target) {
    double value = 0;
    if (!readNumberItem(s, value)) return false;
    // A whole 16-bit value, rounded to nearest as the old machine stored it.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) return false;
    target = static_cast<short>(rounded);
    return true;
}

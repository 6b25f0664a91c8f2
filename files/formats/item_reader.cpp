// Items: numbers and texts separated by commas, blanks or line ends (CR LF, CR or LF).
#include "files/formats/item_reader.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

void skipBlanks(ItemSource& s) {
    while (!s.atEnd() && s.bytes[s.pos] == ' ') ++s.pos;
}

// A line end is a CR, with an LF directly after it belonging to it, or an LF
// alone (files saved on Linux or macOS).
bool atLineEnd(const ItemSource& s) { return s.bytes[s.pos] == CR || s.bytes[s.pos] == LF; }

// Uses up the line end at the read position.
void useLineEnd(ItemSource& s) {
    const char first = s.bytes[s.pos++];
    if (first == CR && !s.atEnd() && s.bytes[s.pos] == LF) ++s.pos;
}

// After a number that ended at a blank, or after a closing quote: blanks are
// skipped, then one comma or one line end is used up if it comes next.
void useTrailingSeparator(ItemSource& s) {
    skipBlanks(s);
    if (s.atEnd()) return;
    if (s.bytes[s.pos] == ',') ++s.pos;
    else if (atLineEnd(s)) useLineEnd(s);
}

}  // namespace

// The value of a number item's text: sign, digits, fraction, exponent, taken
// as the nearest double (so that a value written with enough digits reads back
// exactly); whatever follows that text is ignored.
double numberItemValue(const std::string& text) {
    std::size_t i = 0;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    const bool negative = !number.empty() && number[0] == '-';
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        number += text[i++];
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            number += text[i++];
            digits = true;
        }
    }
    if (!digits) return negative ? -0.0 : 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        bool any = false;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            exponent += text[j++];
            any = true;
        }
        if (any) number += exponent;
    }
    // Only the characters above reach strtod: no "inf", "nan" or hexadecimal.
    return std::strtod(number.c_str(), nullptr);
}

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
            if (c == CR || c == LF) { useLineEnd(s); break; }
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
        if (c == CR || c == LF) { useLineEnd(s); break; }
        if (c == ' ') { useTrailingSeparator(s); break; }
        text += c;
        ++s.pos;
    }
    target = numberItemValue(text);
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

void skipByteOrderMark(ItemSource& s) {
    if (s.pos == 0 && s.bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) s.pos = 3;
}

ItemSource itemsOf(std::string_view bytes) {
    ItemSource source{std::string(bytes), 0};
    skipByteOrderMark(source);
    return source;
}

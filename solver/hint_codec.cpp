// The hint as text (see hint_codec.h).
#include "solver/hint_codec.h"

#include <charconv>

namespace solver {

namespace {

// Escapes just the quote, the backslash, '\r' and '\n', which readString turns back. Keys of H
// then '\r' come out as H, a backslash and r between quotes.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += std::string("\\") + c;
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out + "\"";
}

// Where the value of "field" starts in the text, or npos.
std::size_t valueOf(std::string_view text, std::string_view field) {
    // The quotes are part of what is sought, so a field name matches only whole, never as part of
    // a longer one.
    const std::string key = "\"" + std::string(field) + "\"";
    std::size_t at = text.find(key);
    if (at == std::string_view::npos) return at;
    at = text.find_first_not_of(" \t\r\n", at + key.size());
    if (at == std::string_view::npos || text[at] != ':') return std::string_view::npos;
    return text.find_first_not_of(" \t\r\n", at + 1);
}

bool readString(std::string_view text, std::string_view field, std::string& out) {
    std::size_t at = valueOf(text, field);
    if (at == std::string_view::npos || text[at] != '"') return false;
    out.clear();
    // Starts past the opening quote. An escaped character is consumed within the body, so an
    // escaped quote does not end the string.
    for (++at; at < text.size() && text[at] != '"'; ++at) {
        char c = text[at];
        if (c == '\\') {
            if (++at >= text.size()) return false;
            const char e = text[at];
            c = e == 'r' ? '\r' : e == 'n' ? '\n' : e;
        }
        out += c;
    }
    // False when the text ran out before a closing quote; `out` then holds the part read so far.
    return at < text.size();
}

bool readNumber(std::string_view text, std::string_view field, int& out) {
    const std::size_t at = valueOf(text, field);
    if (at == std::string_view::npos) return false;
    const char* end = text.data() + text.size();
    // from_chars stops at the comma after the number and takes a minus sign, so the -1 of a hint
    // without a clear reads back. A number too large for an int fails.
    return std::from_chars(text.data() + at, end, out).ec == std::errc{};
}

}  // namespace

std::string hintText(const Hint& h, const HintWords* words) {
    std::string out = std::string("{\"kind\": \"") + hintKindText(h.kind) + "\", \"moves\": " + std::to_string(h.moves) +
                      ", \"lowerBound\": " + std::to_string(h.lowerBound) + ", \"keys\": " + quoted(h.keys);
    if (words) out += ", \"script\": " + quoted(words->script) + ", \"line\": " + quoted(words->line);
    return out + "}";
}

bool readHintText(std::string_view text, Hint& h) {
    // Reset first, with the fields gathered in `read`, so a failure at a later field leaves no
    // half-filled hint.
    h = Hint{};
    std::string kind;
    Hint read;
    if (!readString(text, "kind", kind) || !readNumber(text, "moves", read.moves) ||
        !readNumber(text, "lowerBound", read.lowerBound) || !readString(text, "keys", read.keys))
        return false;
    // Matched against the words hintText writes; a new kind must join this list or its text is
    // refused.
    for (const HintKind k : {HintKind::Fewest, HintKind::Found, HintKind::Unsolvable, HintKind::None})
        if (kind == hintKindText(k)) {
            read.kind = k;
            h = read;
            return true;
        }
    return false;
}

}  // namespace solver

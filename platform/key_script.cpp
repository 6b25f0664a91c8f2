// The headless runner's key script: its tokens and their reading.
#include "platform/key_script.h"

#include <sstream>

#include "platform/key_table.h"

namespace keyscript {

bool parseCount(const std::string& s, long long& out) {
    // The cap of 15 digits keeps the value below 10^15, well inside a long long, so std::stoll
    // cannot throw for range; the checks for an empty string and for non-digits, signs included,
    // rule out its other exception. On false, out is left untouched.
    if (s.empty() || s.size() > 15) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoll(s);
    return true;
}

Token parseToken(const std::string& w, int line) {
    Token t;
    t.line = line;
    // A lone printable character stands for itself and is taken before any table lookup, so "R"
    // gives typed 'R' with row still nullptr. Bytes above 126 fail this test whether char is
    // signed or not.
    if (w.size() == 1 && w[0] > 32 && w[0] < 127) {
        t.typed = w[0];
        return t;
    }
    if (const keytable::Key* k = keytable::byToken(w)) {
        t.row = k;
        return t;
    }
    if (w == "CLOSE") {  // the window is closed
        t.kind = Kind::Close;
        return t;
    }
    // The split is at the first colon, so the argument may hold more of them: "text:a:b" gives
    // head "text" and file name "a:b".
    const std::size_t colon = w.find(':');
    if (colon != std::string::npos) {
        const std::string head = w.substr(0, colon), arg = w.substr(colon + 1);
        static const struct {
            const char* name;
            Kind kind;
        } counted[] = {{"idle", Kind::Idle}, {"steps", Kind::Steps}, {"wait", Kind::Wait}};
        for (const auto& c : counted)
            if (head == c.name) {
                t.kind = c.kind;
                if (!parseCount(arg, t.count)) throw ScriptError{"line " + std::to_string(line) + ": '" + w + "' needs a whole number"};
                return t;
            }
        static const struct {
            const char* name;
            Output output;
        } outputs[] = {{"screen", Output::Screen}, {"text", Output::Text}, {"colours", Output::Colours},
                       {"state", Output::State}, {"tones", Output::Tones},
                       {"hint", Output::Hint}, {"shown", Output::Shown}, {"share", Output::Share}};
        for (const auto& o : outputs)
            if (head == o.name) {
                if (arg.empty()) throw ScriptError{"line " + std::to_string(line) + ": '" + w + "' needs a file name"};
                // A control character (a NUL above all) would cut or bend the name.
                for (const char c : arg)
                    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                        throw ScriptError{"line " + std::to_string(line) + ": a file name of '" + head +
                                          "' holds a control character"};
                t.kind = Kind::Output;
                t.output = o.output;
                t.file = arg;
                return t;
            }
    }
    // A word without a colon ends here, and so does one whose head is in neither table, such as
    // "foo:1".
    throw ScriptError{"line " + std::to_string(line) + ": unknown token '" + w + "'"};
}

std::vector<Token> parseScript(std::istream& in) {
    std::vector<Token> tokens;
    std::string lineText;
    int line = 0;
    while (std::getline(in, lineText)) {
        // Counted before the comment is cut, so blank and comment-only lines still count and the
        // numbers in error messages match the script.
        ++line;
        const std::size_t hash = lineText.find('#');
        // The cut ignores word bounds: "UP#x" leaves "UP". An output's file name can therefore
        // hold no '#', and no blank either, since the words are split at white space.
        if (hash != std::string::npos) lineText.resize(hash);
        std::istringstream words(lineText);
        std::string w;
        while (words >> w) tokens.push_back(parseToken(w, line));
    }
    return tokens;
}

}  // namespace keyscript

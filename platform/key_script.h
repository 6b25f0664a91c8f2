// The headless runner's key script: tokens separated by white space, '#'
// starting a comment to the end of the line (the runner's --help lists them).
// A key's word is its row's in the key table.
#pragma once
#include <istream>
#include <string>
#include <vector>

#include "platform/key_table.h"

namespace keyscript {

// Key: a row of the key table (a key of the old machine, a trapped key or a
// host feature), or a typed character.
enum class Kind { Key, Close, Idle, Steps, Wait, Output };
enum class Output { Screen, Text, Colours, State, Tones, Hint, Shown, Share };

struct Token {
    Kind kind = Kind::Key;
    const keytable::Key* row = nullptr;  // Key: the row of its word, or nullptr for a typed character
    char typed = 0;                      // Key: the character typed
    long long count = 0;         // Idle, Steps: N; Wait: milliseconds
    Output output = Output::Screen;
    std::string file;
    int line = 0;
};

// A script that cannot be read: the message names the line.
struct ScriptError {
    std::string message;
};

// A whole number of at most 15 digits, nothing else.
bool parseCount(const std::string& s, long long& out);

// One token; throws ScriptError for a word that is none.
Token parseToken(const std::string& word, int line);

// Every token of a script; throws ScriptError at the first bad word.
std::vector<Token> parseScript(std::istream& in);

}  // namespace keyscript

// The headless runner's key script: tokens separated by white space, '#'
// starting a comment to the end of the line (the runner's --help lists them).
#pragma once
#include <istream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace keyscript {

enum class Kind { Key, Trapped, Close, Idle, Steps, Wait, Output };
enum class Output { Screen, Text, Colours, State, Tones, Hint };

struct Token {
    Kind kind = Kind::Key;
    std::string key;             // Key: the key text
    TrappedKey trapped = KEY_STOP;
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

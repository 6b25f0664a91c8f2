// A program's own arguments as every nemotas program takes them: its options
// (words starting with "--", up to a lone "--") and the other words, joined
// by single blanks, as the game's command line; and the lines every program
// answers to --version.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Arguments {
    std::vector<std::pair<std::string, std::string>> options;  // name, value
    std::string commandLine;
    std::string missingValue;  // an option of withValue that came last, without its value
    std::string firstWordBeforeDashes;  // the first word that is no option, before any "--"
};
// An option named in withValue takes the next word as its value.
Arguments splitArguments(int argc, char** argv, std::initializer_list<std::string_view> withValue = {});

// "PROGRAM VERSION" and the licence (with the fonts' own, for a program that
// holds the game's glyphs): what --version prints, ending in a line end.
enum class HoldsGlyphs { Yes, No };
std::string versionText(std::string_view program, HoldsGlyphs glyphs = HoldsGlyphs::Yes);

// The data set of the command line and the names of every data file.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The sprite file is the one data file whose name never carries the suffix.
constexpr const char* SPRITE_FILE_NAME = "ZUBA.CHR";

// The data-set suffix of a command line: its first character after the
// blanks, made a capital, behind "_"; empty for an empty line or blanks only.
// Only a letter or a digit names a data set, since it becomes part of file
// names: anything else gives no suffix at all (nullopt).
std::optional<std::string> dataSetSuffixOf(std::string_view commandLine);

std::string stageFileName(const std::string& suffix);
std::string scoreFileName(const std::string& suffix);
// The procedure file of stage 1..10: ZUBA01.TJN .. ZUBA10.TJN.
std::string procedureFileName(const std::string& suffix, int stage);
// The lock file of the data set, held while a game runs on it.
std::string lockFileName(const std::string& suffix);
// The data files the game writes: the score file and the ten procedure files.
std::vector<std::string> writtenDataFileNames(const std::string& suffix);

// Writing a whole file that is no data file of the game (a picture of the
// screen, a sprite sheet): through a temporary file in the same directory,
// flushed and put in place of the old file, so a half-written one never
// replaces a good one. platform/whole_file_posix.cpp and
// platform/whole_file_win32.cpp do it with each system's own calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// On failure returns false and says why in error, naming the file.
bool writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);

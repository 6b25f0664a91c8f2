// Writing a whole file that is no data file of the game (a picture of the
// screen, a sprite sheet, the desktop's settings): through a temporary file in
// the same directory, flushed and put in place of the old file, so a
// half-written one never replaces a good one. platform/whole_file_posix.cpp
// and platform/whole_file_win32.cpp do it with each system's own calls.
#pragma once
#include <string>
#include <string_view>

// On failure returns false, removes the temporary file and says why in
// reason: the system's reason of the first step that failed.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& reason);

// Whole files that are no data files of the game (a picture of the screen, a
// sprite sheet, the desktop's settings, a tool's input and output), read and
// written with the same care as the data files: only a regular file is read,
// never past a limit without saying so; a write goes through a temporary file
// in the same directory, flushed and put in place of the old file, so a
// half-written one never replaces a good one.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Reads at most `limit` bytes of the file. Missing: there is no such file;
// Unreadable: it cannot be read (reason says why: no permission, a directory,
// a device); TooLong: the file goes on past the limit (bytes holds the first
// `limit`).
enum class WholeRead { Read, Missing, Unreadable, TooLong };
WholeRead readWholeFile(const std::string& path, std::string& bytes, std::size_t limit, std::string& reason);

// On failure returns false, removes the temporary file and says why in
// reason: the system's reason of the first step that failed.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& reason);

// The desktop player's own settings, kept beside the game's data files in a
// small text file of their own: sound on or off (F9), the sharp fill mode
// (F8), the colour marks (F6) and the dead-end watch (F7). They belong to the
// window, never to the game.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/key_lists.h"

namespace desktop {

constexpr const char* SETTINGS_FILE = "nemotas-settings.txt";
// Far more than the few lines of settings; a longer file is no settings file.
constexpr std::size_t SETTINGS_READ_LIMIT = 64 * 1024;

struct Settings {
    bool sound = true;
    bool sharpFill = false;
    bool marks = false;
    bool watch = false;
};

// Lines "name=value"; '#' starts a comment line; unknown names and values
// other than the two known ones are passed over, so a damaged file only
// loses what it damaged.
Settings parseSettings(std::string_view text);
std::string formatSettings(const Settings& s);

// Reads the file; the defaults when it is missing, unreadable (said on
// standard error) or longer than SETTINGS_READ_LIMIT.
Settings loadSettings(const std::string& name = SETTINGS_FILE);
// Writes it safely: a temporary file in the same directory, flushed to disk,
// then renamed over the old one. False with the reason when it failed; the
// old file is then untouched.
bool saveSettings(const Settings& s, std::string& error, const std::string& name = SETTINGS_FILE);
// saveSettings, saying on standard error when the settings could not be kept.
void keepSettings(const Settings& s);

// The window's title, UTF-8: "nemotas", the data set when it is not the
// standard one ("nemotas - data set B": plain ASCII, which every window
// system shows whatever its locale), and that the sound is off when it is.
std::string windowTitle(bool soundOn, const std::string& dataSet = "");

// The window hosts' own options of the command line (the game's WORDs aside).
struct WindowOptions {
    bool fullscreen = false;  // --fullscreen
    bool mute = false;        // --mute
    bool help = false;        // --help
    bool version = false;     // --version
    std::string board;        // --board CODE: the board to start on
    std::string refused;      // why the options are refused (an unknown option), in words; empty when they are not
};
WindowOptions windowOptions(int argc, char** argv, std::string& commandLine);
// The window hosts' usage text: its first line, then `about` (how the host
// plays, a few lines of its own), the options, the keys of the game and of
// the window for this audience, the controllers, and where the settings are.
std::string windowUsage(std::string_view about, keylists::Audience audience);

}  // namespace desktop

// The desktop player's settings file (see desktop_settings.h).
#include "platform/hosts/desktop_settings.h"

#include <cstdio>

#include "platform/arguments.h"
#include "platform/whole_file.h"

namespace desktop {

namespace {

// The result is a view into the caller's text, so it must not outlive it. A carriage return is
// dropped at the end only, which lets files with Windows line ends parse like the others.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Sets out from "a" (true) or "b" (false); anything else leaves it.
void take(std::string_view value, std::string_view a, std::string_view b, bool& out) {
    if (value == a) out = true;
    else if (value == b) out = false;
}

}  // namespace

// Starts from the defaults and changes only what a line sets, so an empty or partly unreadable
// text still gives usable settings. Unknown names and values are passed over, and when a name is
// repeated its last valid value wins.
Settings parseSettings(std::string_view text) {
    Settings s;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // The last line may have no newline. Then end is npos and end + 1 would wrap to 0,
        // removing nothing and looping forever, so the whole rest is removed instead.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // Both sides are trimmed again, so "sound = off" reads the same as "sound=off". Only the
        // first equals sign splits the line.
        const std::string_view name = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (name == "sound") take(value, "on", "off", s.sound);
        else if (name == "fill") take(value, "sharp", "whole", s.sharpFill);
        else if (name == "marks") take(value, "on", "off", s.marks);
        else if (name == "watch") take(value, "on", "off", s.watch);
    }
    return s;
}

// The names and words here must match those parseSettings accepts, or a saved choice would be lost
// on the next load. The heading starts with # so that it is skipped there.
std::string formatSettings(const Settings& s) {
    std::string out =
        "# nemotas: the desktop window's settings (F9 sound, F8 fill mode, F6 colour marks, F7 dead-end watch)\n";
    out += std::string("sound=") + (s.sound ? "on" : "off") + "\n";
    out += std::string("fill=") + (s.sharpFill ? "sharp" : "whole") + "\n";
    out += std::string("marks=") + (s.marks ? "on" : "off") + "\n";
    out += std::string("watch=") + (s.watch ? "on" : "off") + "\n";
    return out;
}

// Always returns settings. A missing file silently gives the defaults, as on a first start; a file
// that is too long or unreadable gives them with a message on stderr.
Settings loadSettings(const std::string& name) {
    std::string text, reason;
    switch (readWholeFile(name, text, SETTINGS_READ_LIMIT, reason)) {
    case WholeRead::Read: return parseSettings(text);
    case WholeRead::Missing: return Settings{};
    case WholeRead::TooLong:
        std::fprintf(stderr, "nemotas: %s is longer than settings can be; the defaults are used\n", name.c_str());
        return Settings{};
    case WholeRead::Unreadable: break;
    }
    std::fprintf(stderr, "nemotas: cannot read %s (%s); the defaults are used\n", name.c_str(), reason.c_str());
    return Settings{};
}

bool saveSettings(const Settings& s, std::string& error, const std::string& name) {
    return writeWholeFile(name, formatSettings(s), error);
}

// A failed save is only reported on stderr, and the caller is not told.
void keepSettings(const Settings& s) {
    std::string error;
    if (!saveSettings(s, error))
        std::fprintf(stderr, "nemotas: cannot keep the settings in %s: %s\n", SETTINGS_FILE, error.c_str());
}

std::string windowUsage(std::string_view about, keylists::Audience audience) {
    std::string out = "usage: nemotas [--fullscreen] [--mute] [--board CODE] [--help] [--version] [--] [WORD...]\n";
    out += about;
    out += "\n"
           "  --fullscreen  start in full screen\n"
           "  --mute        start with the sound off (F9 turns it on)\n"
           "  --board CODE  start on the board of this code (as the share key gives it)\n"
           "  --help        show this and end\n"
           "  --version     show the version and end\n"
           "\n"
           "Keys of the game:\n";
    out += keylists::render("text", audience, "game");
    out += "Keys of the window, which never reach the game:\n";
    out += keylists::render("text", audience, "host");
    out += keylists::render("text", audience, "controllers");
    out += std::string("Sound, fill, the colour marks and the dead-end watch are remembered in ") + SETTINGS_FILE +
           " of the folder the game plays in.\n";
    return out;
}

// With data set X and the sound off this gives "nemotas - data set X (sound off)"; an empty name
// leaves the data set part out.
std::string windowTitle(bool soundOn, const std::string& dataSet) {
    std::string title = "nemotas";
    if (!dataSet.empty()) title += " - data set " + dataSet;
    return soundOn ? title : title + " (sound off)";
}

WindowOptions windowOptions(int argc, char** argv, std::string& commandLine) {
    // Only options named in this list take a value, so a new one with a value must be added here
    // as well as in the loop below.
    const Arguments args = splitArguments(argc, argv, {"--board"});
    commandLine = args.commandLine;
    WindowOptions o;
    // The first refusal is kept: the loop sets o.refused only while it is empty, so an unknown
    // option does not replace this message. The loop still runs to the end, so help or version can
    // be set along with a refusal.
    if (!args.missingValue.empty()) o.refused = "option " + args.missingValue + " needs a value (try --help)";
    // Options are applied in order, so of several --board values the last one counts.
    for (const auto& [option, value] : args.options) {
        if (option == "--help") o.help = true;
        else if (option == "--version") o.version = true;
        else if (option == "--fullscreen") o.fullscreen = true;
        else if (option == "--mute") o.mute = true;
        else if (option == "--board") o.board = value;
        else if (o.refused.empty()) o.refused = "unknown option " + option + " (try --help)";
    }
    return o;
}

}  // namespace desktop

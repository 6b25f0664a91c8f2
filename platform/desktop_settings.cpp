// The desktop player's settings file (see desktop_settings.h).
#include "platform/desktop_settings.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace desktop {

namespace {

// The result is a view into the caller's text, so it must not outlive it. A carriage return goes
// only from the back, which lets a file with CRLF line ends parse like one with LF.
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

// Starts from the defaults and overwrites only what the text names, so an empty text gives the
// defaults. Unknown names, unknown values and lines without '=' are passed over, and of two lines
// with the same name the later one wins. The line " fill = whole" sets sharpFill to false.
Settings parseSettings(std::string_view text) {
    Settings s;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // The last line may lack its newline; end is then npos, and end + 1 would wrap to 0,
        // remove nothing and loop forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view name = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (name == "sound") take(value, "on", "off", s.sound);
        else if (name == "fill") take(value, "sharp", "whole", s.sharpFill);
    }
    return s;
}

std::string formatSettings(const Settings& s) {
    std::string out = "# nemotas: the desktop window's settings (F9 sound, F8 fill mode)\n";
    out += std::string("sound=") + (s.sound ? "on" : "off") + "\n";
    out += std::string("fill=") + (s.sharpFill ? "sharp" : "whole") + "\n";
    return out;
}

Settings loadSettings(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    // A file that cannot be opened, as on a first start, means the defaults and no error.
    if (!in) return Settings{};
    std::ostringstream text;
    text << in.rdbuf();
    return parseSettings(text.str());
}

bool saveSettings(const Settings& s, std::string& error, const std::string& name) {
    const std::string bytes = formatSettings(s);
    // The temporary lies beside the target because rename replaces a file in one step only within
    // one file system.
    std::string temp = name + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0644);
    int failure = 0;  // the errno of the first step that failed
    std::size_t done = 0;
    while (!failure && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A short write only advances done, and the loop sends the rest; a call interrupted by a
        // signal is tried again.
        if (n >= 0) done += static_cast<std::size_t>(n);
        else if (errno != EINTR) failure = errno;
    }
    // Flushed before the rename, or a crash could leave the new name on bytes that never reached
    // the disk.
    if (!failure && ::fsync(fd) != 0) failure = errno;
    // Runs after a failure too, to release the descriptor, but keeps the first errno.
    if (::close(fd) != 0 && !failure) failure = errno;
    if (!failure && ::rename(temp.c_str(), name.c_str()) != 0) failure = errno;
    if (failure) {
        error = std::strerror(failure);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace desktop

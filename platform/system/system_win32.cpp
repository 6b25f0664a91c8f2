// Small helpers of the Windows sources; see system_win32.h.
#include "platform/system/system_win32.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

// The standard streams carry the same bytes as on the other systems: a line
// ends in LF, never CR LF, so the messages and the runner's outputs on
// standard output and error are the same everywhere. The file layer uses this
// file, so it is linked into every program of the game and this runs in each.
const bool binaryStandardStreams = [] {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}();

bool isConsole(DWORD stream) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
}

// The messages are UTF-8 (the game's Japanese ones too): a console shows them
// as such only in its UTF-8 code page, which it is set to while the program
// runs and given back at the end, so that the console's other programs find
// their own again. A stream to a console is given a buffer, which the
// C library leaves it without: unbuffered, it hands the console one byte at
// a time, and a character cut in its bytes shows as three wrong ones. Without
// a console (a window's program, output to a file or a pipe) nothing changes.
class Utf8Console {
public:
    Utf8Console() : before_(GetConsoleOutputCP()) {
        if (before_ == 0) return;
        if (isConsole(STD_OUTPUT_HANDLE)) std::setvbuf(stdout, nullptr, _IOFBF, CONSOLE_BUFFER);
        if (isConsole(STD_ERROR_HANDLE)) std::setvbuf(stderr, nullptr, _IOFBF, CONSOLE_BUFFER);
        if (before_ != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) set_ = true;
    }
    ~Utf8Console() {
        if (!set_) return;
        std::fflush(nullptr);  // what is written goes out in UTF-8
        SetConsoleOutputCP(before_);
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    static constexpr std::size_t CONSOLE_BUFFER = 1 << 16;  // longer than any message, the usages too
    UINT before_;
    bool set_ = false;
};
const Utf8Console utf8Console;

}  // namespace

std::wstring wideFromUtf8(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string utf8FromWide(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string systemReason(unsigned long error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return "No such file or directory";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return "Permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "Device or resource busy";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "No space left on device";
    case ERROR_NOT_SAME_DEVICE:
        return "Invalid cross-device link";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return "File exists";
    case ERROR_DIRECTORY:
        return "Is a directory";
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
        return "Input/output error";
    default:
        return "Windows error " + std::to_string(error);
    }
}

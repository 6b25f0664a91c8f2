// The Windows game's data folder; see data_folder_win32.h.
#include "platform/hosts/data_folder_win32.h"

#include <windows.h>

#include <iterator>

#include "platform/host.h"
#include "platform/system/system_win32.h"

namespace {

std::wstring directoryOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// Brings a path to one form before choose compares two of them: absolute, with trailing separators
// removed. A path that cannot be resolved, or is too long for the buffer, comes back as it was
// given.
std::wstring fullPath(const std::wstring& path) {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
    // On success n is the length without the closing null; when the buffer is too small it is the
    // size needed, so n at or above the buffer size means nothing usable was written. The trimming
    // below stops at three characters, which keeps the separator of a drive root such as C:\.
    std::wstring out = n > 0 && n < std::size(buffer) ? std::wstring(buffer, n) : path;
    while (out.size() > 3 && (out.back() == L'\\' || out.back() == L'/')) out.pop_back();
    return out;
}

// Compares the spelling only, ignoring case: two different names that lead to the same folder
// count as different.
bool samePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// Whether a file can be made in the directory (and is gone again at once).
bool writable(const std::wstring& directory) {
    const std::wstring probe = directory + L"\\nemotas-write-test.tmp";
    // CREATE_NEW refuses a name that already exists, so a file of the player's is never opened or
    // emptied by the test; the folder then counts as not writable. The delete-on-close flag
    // removes the probe when its handle is closed.
    const HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

bool fileThere(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// An empty result stands for failure, and choose then treats the current folder as one it cannot
// play in.
std::wstring currentDirectory() {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(std::size(buffer)), buffer);
    return n > 0 && n < std::size(buffer) ? fullPath(std::wstring(buffer, n)) : std::wstring();
}

}  // namespace

bool DataFolder::choose(std::string& error) {
    playDir_ = currentDirectory();
    wchar_t buffer[MAX_PATH * 4];
    const DWORD exeLength = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    // Without the program's own path there is nothing to compare or copy from: the game stays
    // where it is, and the empty shippedDir_ keeps fileWanted from copying.
    if (exeLength == 0 || exeLength >= std::size(buffer)) return true;
    const std::wstring exeDir = fullPath(directoryOf(std::wstring(buffer, exeLength)));
    // The write test comes last, so no probe file is made when the game was started in its own
    // folder.
    if (!playDir_.empty() && !samePath(playDir_, exeDir) && writable(playDir_)) return true;

    const DWORD appLength = GetEnvironmentVariableW(L"APPDATA", buffer, static_cast<DWORD>(std::size(buffer)));
    if (appLength == 0 || appLength >= std::size(buffer)) {
        error = "cannot find the folder for your files (%APPDATA% is not set)";
        return false;
    }
    const std::wstring dir = std::wstring(buffer, appLength) + L"\\nemotas";
    // A folder left by an earlier run is fine. A plain file of that name also passes here, but
    // entering it fails below.
    if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        error = "cannot make " + utf8FromWide(dir) + ": " + systemReason(GetLastError());
        return false;
    }
    // This changes the directory of the whole process, so the relative names fileWanted uses
    // afterwards refer to this folder.
    if (!SetCurrentDirectoryW(dir.c_str())) {
        error = "cannot enter " + utf8FromWide(dir) + ": " + systemReason(GetLastError());
        return false;
    }
    playDir_ = currentDirectory();
    // Set only once the new folder has been entered: a non-empty shippedDir_ is what turns on
    // copying in fileWanted and picks the wording in missingFileMessage.
    shippedDir_ = exeDir;
    return true;
}

// Never over the player's own file (CopyFileW's last argument): a data set
// that ships no stages starts on a copy of the standard ones, as does one
// whose scores were kept without stages (shippedSource).
void DataFolder::fileWanted(const std::string& name, const std::string& standIn, const std::string& playedMark) {
    // Recorded before the early return, because missingFileMessage lists the files even when
    // nothing is copied.
    wanted_.push_back(Wanted{name, standIn});
    const std::wstring to = wideFromUtf8(name);
    if (shippedDir_.empty() || fileThere(to)) return;
    const auto shippedPath = [&](const std::string& n) { return shippedDir_ + L"\\" + wideFromUtf8(n); };
    // The first test looks in the program's folder, the second in the folder being played in,
    // through the relative name.
    const std::string from = shippedSource(
        name, standIn, playedMark, [&](const std::string& n) { return fileThere(shippedPath(n)); },
        [&](const std::string& n) { return fileThere(wideFromUtf8(n)); });
    if (!from.empty()) CopyFileW(shippedPath(from).c_str(), to.c_str(), TRUE);
}

std::string DataFolder::missingFileMessage(const std::string& missing, const std::string& gameMessage) const {
    // "ZUBA.CHR and ZUBA_X.STG (or a copy of ZUBA.STG)"
    std::string files;
    for (std::size_t i = 0; i < wanted_.size(); ++i) {
        // Three names join as "A, B and C", two as "A and B": only the last one gets the "and".
        if (i > 0) files += i + 1 == wanted_.size() ? " and " : ", ";
        files += wanted_[i].name;
        if (!wanted_[i].standIn.empty()) files += " (or a copy of " + wanted_[i].standIn + ")";
    }
    if (files.empty()) files = missing;
    std::string text = "nemotas cannot start: " + missing + " is missing.\n    " + gameMessage + "\n\n";
    if (!shippedDir_.empty()) {
        text += "The game needs " + files + ". It plays in\n    " + utf8FromWide(playDir_) +
                "\nand copies them there from the program's folder, which does not hold them:\n    " +
                utf8FromWide(shippedDir_) + "\n\n";
    } else {
        text += "The game needs " + files + " in the folder it plays in, the current folder:\n    " +
                utf8FromWide(playDir_) +
                "\nCopy them there from the program's folder, or start nemotas.exe in its own folder.\n\n";
    }
    return text +
           "If you opened nemotas.exe inside the zip file, Windows took that one file out alone: extract the "
           "whole zip first (right-click it, Extract All), then start nemotas.exe in the folder that comes out.";
}

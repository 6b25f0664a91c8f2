// Data files in the current directory, on Windows. A write goes to a temporary
// file NAME.XXXXXX in the same directory, is flushed to the disk with
// FlushFileBuffers and then put in place of the old file with MoveFileExW
// (replace existing, write through), so a crash, a full disk or the STOP key
// never leaves a half-written file. The same contract as platform/datafiles.cpp,
// and the lock of one live game per data set with LockFileEx.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <iostream>

#include "platform/costs.h"
#include "platform/file_faults.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/sjis.h"
#include "platform/system_win32.h"

namespace {

struct OpenWrite {
    bool open = false;
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::string name;      // as the game names it, for the message
    std::string target;    // the file replaced: the name, or where its link leads
    std::string tempName;
};
OpenWrite w;

// The lock of the data set while this game holds it (see lockDataSet).
HANDLE lockHandle = INVALID_HANDLE_VALUE;
bool lockWritable = false;
std::wstring lockPath;  // the lock file, with the directory it lies in

// The lock is one byte far past the end of the lock file's text: LockFileEx
// keeps other programs from the bytes it locks, and the note below stays
// readable.
constexpr DWORD LOCK_OFFSET_HIGH = 1;  // at 4 GiB

// The temporary file of the write under way is noted in the lock file, so
// that the start after a kill in the middle of it removes exactly that file
// and never a file of the player's that only looks like one.
void writeNote(const std::string& text) {
    if (lockHandle == INVALID_HANDLE_VALUE || !lockWritable) return;
    LARGE_INTEGER start{};
    DWORD wrote = 0;
    // Unnoted, a leftover of a kill stays: nothing is lost.
    if (!SetFilePointerEx(lockHandle, start, nullptr, FILE_BEGIN)) return;
    if (!text.empty()) WriteFile(lockHandle, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
    SetEndOfFile(lockHandle);
}
void noteTemporary(const std::string& tempName) { writeNote(tempName + "\n"); }
void forgetTemporary() { writeNote(""); }

void dropTemp() {
    if (w.handle != INVALID_HANDLE_VALUE) CloseHandle(w.handle);
    if (!w.tempName.empty()) {
        DeleteFileW(wideFromUtf8(w.tempName).c_str());
        forgetTemporary();
    }
    w = OpenWrite{};
}

[[noreturn]] void failWrite(const std::string& reason) { ::failWrite(w.name, reason, dropTemp); }

// The file a name stands for: where a symbolic link leads (link after link),
// or the name itself when it is no link or does not exist. (Wine shows a
// Unix link as the file it leads to, so the path the system ends at is
// compared with the name's own.)
std::string finalTarget(const std::string& name) {
    const std::wstring wname = wideFromUtf8(name);
    if (GetFileAttributesW(wname.c_str()) == INVALID_FILE_ATTRIBUTES) return name;
    const HANDLE h = CreateFileW(wname.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return name;
    wchar_t buffer[MAX_PATH * 4];
    DWORD n = GetFinalPathNameByHandleW(h, buffer, static_cast<DWORD>(std::size(buffer)), FILE_NAME_NORMALIZED);
    CloseHandle(h);
    if (n == 0 || n >= std::size(buffer)) return name;
    std::wstring final(buffer, n);
    if (final.rfind(L"\\\\?\\", 0) == 0) final.erase(0, 4);
    n = GetFullPathNameW(wname.c_str(), static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
    if (n == 0 || n >= std::size(buffer)) return name;
    const std::wstring own(buffer, n);
    const bool same = CompareStringOrdinal(final.c_str(), static_cast<int>(final.size()), own.c_str(),
                                           static_cast<int>(own.size()), TRUE) == CSTR_EQUAL;
    return same ? name : utf8FromWide(final);
}

// Six letters and digits after the name's own, as the other systems' mkstemp
// makes them: removeStaleTemporaries knows them by this.
std::string temporaryName(const std::string& name) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::uint64_t state = [] {
        LARGE_INTEGER t{};
        QueryPerformanceCounter(&t);
        return static_cast<std::uint64_t>(t.QuadPart) ^ (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) ^
               0x9E3779B97F4A7C15ull;
    }();
    std::string out = name + ".";
    for (int i = 0; i < 6; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        out += letters[state % (sizeof letters - 1)];
    }
    return out;
}

enum class Read { Read, Missing, Unreadable };

// At most limit bytes from the start of the file. Missing when it does not
// exist; Unreadable (with the reason) when it exists and cannot be read: no
// permission, a directory, a read error.
Read readBytes(const std::string& name, std::string& bytes, std::size_t limit, std::string& reason) {
    const HANDLE h = CreateFileW(wideFromUtf8(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A directory of that name cannot be opened as a file: it exists.
        const DWORD attributes = GetFileAttributesW(wideFromUtf8(name).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            reason = systemReason(ERROR_DIRECTORY);
            return Read::Unreadable;
        }
        reason = systemReason(error);
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Read::Missing : Read::Unreadable;
    }
    std::string read;
    char buffer[65536];
    while (read.size() < limit) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(sizeof buffer, limit - read.size()));
        DWORD got = 0;
        if (!ReadFile(h, buffer, want, &got, nullptr)) {
            reason = systemReason(GetLastError());
            CloseHandle(h);
            return Read::Unreadable;
        }
        if (got == 0) break;
        read.append(buffer, got);
    }
    CloseHandle(h);
    bytes = std::move(read);
    return Read::Read;
}

}  // namespace

void resetDataFiles() {
    if (w.open) dropTemp();
    resetFileFaults();
}

bool fileOpenForWriting() { return w.open; }

FileRead readDataFile(const std::string& name, std::string& bytes, std::size_t limit) {
    checkPoint();
    charge(cost::FILE_OPERATION);
    std::string reason;
    switch (readBytes(name, bytes, limit, reason)) {
    case Read::Read: return {ReadStatus::Read, ""};
    case Read::Missing: return {ReadStatus::Missing, reason};
    case Read::Unreadable: break;
    }
    return {ReadStatus::Unreadable, reason};
}

void createFile(const std::string& name) {
    checkPoint();
    charge(cost::FILE_OPERATION);
    if (w.open) dropTemp();
    w.open = true;
    w.name = name;
    w.target = finalTarget(name);
    if (fileFaultAt(FileFaultStep::Create)) failWrite(systemReason(ERROR_ACCESS_DENIED));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = temporaryName(w.target);
        const HANDLE h = CreateFileW(wideFromUtf8(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            w.handle = h;
            w.tempName = temp;
            noteTemporary(temp);
            pauseWriteIfAt(FileFaultStep::Create, w.name);
            return;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) failWrite(systemReason(error));
    }
    failWrite(systemReason(ERROR_FILE_EXISTS));
}

void writeFile(std::string_view bytes) {
    checkPoint();
    charge(cost::FILE_OPERATION);
    if (!w.open) return;
    if (fileFaultAt(FileFaultStep::Write)) failWrite(systemReason(ERROR_DISK_FULL));
    auto writeUpTo = [&](std::size_t& done, std::size_t end) {
        while (done < end) {
            DWORD wrote = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(end - done, 1u << 30));
            if (!WriteFile(w.handle, bytes.data() + done, want, &wrote, nullptr)) failWrite(systemReason(GetLastError()));
            if (wrote == 0) failWrite(systemReason(ERROR_WRITE_FAULT));
            done += wrote;
        }
    };
    std::size_t done = 0;
    if (writeWillPauseAt(FileFaultStep::Write, w.name)) {
        writeUpTo(done, bytes.size() / 2);
        pauseWriteIfAt(FileFaultStep::Write, w.name);
    }
    writeUpTo(done, bytes.size());
}

void closeFile() {
    checkPoint();
    charge(cost::FILE_OPERATION);
    if (!w.open) return;
    if (fileFaultAt(FileFaultStep::Flush)) failWrite(systemReason(ERROR_IO_DEVICE));
    pauseWriteIfAt(FileFaultStep::Flush, w.name);
    if (!FlushFileBuffers(w.handle)) failWrite(systemReason(GetLastError()));
    const HANDLE h = w.handle;
    w.handle = INVALID_HANDLE_VALUE;
    if (!CloseHandle(h)) failWrite(systemReason(GetLastError()));
    if (fileFaultAt(FileFaultStep::Rename)) failWrite(systemReason(ERROR_NOT_SAME_DEVICE));
    pauseWriteIfAt(FileFaultStep::Rename, w.name);
    if (!MoveFileExW(wideFromUtf8(w.tempName).c_str(), wideFromUtf8(w.target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failWrite(systemReason(GetLastError()));
    forgetTemporary();
    const std::string name = w.name;
    w = OpenWrite{};
    host().fileWritten(name);
}

void abandonOpenFile() {
    if (w.open) dropTemp();
}

// ---- one live game per data set ----

LockStatus lockDataSet(const std::string& lockFileName, std::string& reason) {
    wchar_t buffer[MAX_PATH * 4];
    const std::wstring name = wideFromUtf8(lockFileName);
    const DWORD n = GetFullPathNameW(name.c_str(), static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
    const std::wstring path = n > 0 && n < std::size(buffer) ? std::wstring(buffer, n) : name;
    // A second start-up in the same process (the tests) holds it already.
    if (lockHandle != INVALID_HANDLE_VALUE && lockPath == path) return LockStatus::Held;
    if (lockHandle != INVALID_HANDLE_VALUE) CloseHandle(lockHandle);
    lockHandle = INVALID_HANDLE_VALUE;
    lockPath.clear();
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool writable = h != INVALID_HANDLE_VALUE;
    // An existing lock file in a folder we may not write locks as well read-only.
    if (!writable) h = CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        reason = systemReason(GetLastError());
        return LockStatus::Failed;
    }
    OVERLAPPED at{};
    at.OffsetHigh = LOCK_OFFSET_HIGH;
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD error = GetLastError();
        CloseHandle(h);
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return LockStatus::Busy;
        reason = systemReason(error);
        return LockStatus::Failed;
    }
    lockHandle = h;
    lockWritable = writable;
    lockPath = path;
    return LockStatus::Held;
}

void removeStaleTemporaries(const std::vector<std::string>& dataFileNames) {
    if (lockHandle == INVALID_HANDLE_VALUE) return;
    char buffer[4096];
    DWORD got = 0;
    OVERLAPPED from{};  // offset 0
    if (!ReadFile(lockHandle, buffer, sizeof buffer, &got, &from) || got == 0) return;
    const std::string noted(buffer, got);
    const std::string temp = noted.substr(0, noted.find('\n'));
    // Only NAME.XXXXXX of a data file of this set, six letters or digits as
    // the write makes them.
    for (const std::string& name : dataFileNames) {
        // Beside the file its link leads to, where the write went.
        const std::string target = finalTarget(name);
        if (temp.size() != target.size() + 7 || temp.compare(0, target.size() + 1, target + ".") != 0) continue;
        if (!std::all_of(temp.end() - 6, temp.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            continue;
        const DWORD attributes = GetFileAttributesW(wideFromUtf8(temp).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            DeleteFileW(wideFromUtf8(temp).c_str());
    }
    forgetTemporary();
}

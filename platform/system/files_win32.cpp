// The file calls of Windows: CreateFileW, ReadFile, WriteFile,
// FlushFileBuffers, MoveFileExW (replace existing, write through), LockFileEx.
#include "platform/system/files.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

#include "platform/system/system_win32.h"

namespace sys {

namespace {

// Without sharing, a second program's open of the lock file would fail with a sharing violation
// before it could try the lock and learn that it is busy.
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The lock is one byte far past the end of the lock file's text: LockFileEx
// keeps other programs from the bytes it locks, and the note stays readable.
constexpr DWORD LOCK_OFFSET_HIGH = 1;  // at 4 GiB

HANDLE handleOf(File f) { return reinterpret_cast<HANDLE>(f.handle); }
// The invalid handle becomes -1, the value that File::open() tests for.
File fileOf(HANDLE h) { return File{h == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(h)}; }

// The callers pass GetLastError() as the argument, so the code is taken before any other system
// call can overwrite it.
bool fail(std::string& reason, DWORD error) {
    reason = systemReason(error);
    return false;
}

// Six letters and digits after the name's own, as mkstemp makes them on the
// other systems: the start after a kill knows the temporary file by this.
std::string temporaryName(const std::string& name) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Seeded once in each process. The process id sits in the upper half, so two programs started
    // at the same counter value still draw different names.
    static std::uint64_t state = [] {
        LARGE_INTEGER t{};
        QueryPerformanceCounter(&t);
        return static_cast<std::uint64_t>(t.QuadPart) ^ (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) ^
               0x9E3779B97F4A7C15ull;
    }();
    std::string out = name + ".";
    for (int i = 0; i < 6; ++i) {
        // One xorshift step for each letter. It turns any nonzero state into another nonzero one,
        // whereas zero would stay zero.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The -1 leaves out the string's terminator, so the remainder runs from 0 ('A') to 61
        // ('9').
        out += letters[state % (sizeof letters - 1)];
    }
    return out;
}

}  // namespace

// Most failures take the way of a real system error, so an injected DiskFull reads "No space left
// on device" just as a full disk does.
std::string reasonOf(Failure failure) {
    switch (failure) {
    case Failure::NoPermission: return systemReason(ERROR_ACCESS_DENIED);
    case Failure::DiskFull: return systemReason(ERROR_DISK_FULL);
    case Failure::InputOutput: return systemReason(ERROR_IO_DEVICE);
    case Failure::CrossDevice: return systemReason(ERROR_NOT_SAME_DEVICE);
    case Failure::LinkLoop: return systemReason(ERROR_CANT_RESOLVE_FILENAME);
    case Failure::IsDirectory: return systemReason(ERROR_DIRECTORY);
    // This text and the next are written out because systemReason has no case that yields them.
    case Failure::NotRegular: return "Not a regular file";
    case Failure::TooLarge: return "File too large";
    }
    return systemReason(ERROR_IO_DEVICE);
}

Opened openForReading(const std::string& name, File& file, std::string& reason) {
    const std::wstring wide = wideFromUtf8(name);
    const HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Saved at once, since the attribute query below may replace the last error.
        const DWORD error = GetLastError();
        // A directory of that name cannot be opened as a file: it exists.
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        // Windows refuses to open a directory this way with "access denied", so without this check
        // the message would speak of permission.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            reason = reasonOf(Failure::IsDirectory);
            return Opened::Unreadable;
        }
        reason = systemReason(error);
        // A missing folder on the way to the file counts as a missing file too.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Opened::Missing : Opened::Unreadable;
    }
    // A device or a pipe of that name (CON, a named pipe) is no data file.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        reason = reasonOf(Failure::NotRegular);
        return Opened::Unreadable;
    }
    file = fileOf(h);
    return Opened::Yes;
}

long long readSome(File file, char* buffer, std::size_t size, std::string& reason) {
    DWORD got = 0;
    // ReadFile counts in 32 bits, so one call asks for at most 1 GiB; a larger request comes back
    // short and the caller reads on.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!ReadFile(handleOf(file), buffer, want, &got, nullptr)) {
        reason = systemReason(GetLastError());
        return -1;
    }
    // At the end of the file ReadFile succeeds with 0 bytes, which is the 0 that callers stop at.
    return got;
}

// Wine shows a Unix link as the file it leads to, so the path the system ends
// at is compared with the name's own.
bool finalTarget(const std::string& name, std::string& target) {
    // Set first, so each early return below hands back the name itself.
    target = name;
    const std::wstring wname = wideFromUtf8(name);
    if (GetFileAttributesW(wname.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    // Access 0 asks for no right to the contents, and the backup flag lets a directory be opened
    // as well. The open follows links, so the handle stands for the final file.
    const HANDLE h = CreateFileW(wname.c_str(), 0, SHARE_ALL, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return true;
    wchar_t buffer[MAX_PATH * 4];
    DWORD n = GetFinalPathNameByHandleW(h, buffer, static_cast<DWORD>(std::size(buffer)), FILE_NAME_NORMALIZED);
    CloseHandle(h);
    // When the buffer is too small the call returns the size it needs, so a result at or above the
    // buffer's size means it holds no usable path.
    if (n == 0 || n >= std::size(buffer)) return true;
    std::wstring final(buffer, n);
    // The final path comes with a prefix that the full path below lacks: "\\?\C:\save\a.dat" must
    // become "C:\save\a.dat", or no two paths would ever match.
    if (final.rfind(L"\\\\?\\", 0) == 0) final.erase(0, 4);
    n = GetFullPathNameW(wname.c_str(), static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
    if (n == 0 || n >= std::size(buffer)) return true;
    const std::wstring own(buffer, n);
    // Compared without regard to case, because "c:\SAVE\a.dat" and "C:\save\A.dat" name one file
    // and must not pass for a link.
    const bool same = CompareStringOrdinal(final.c_str(), static_cast<int>(final.size()), own.c_str(),
                                           static_cast<int>(own.size()), TRUE) == CSTR_EQUAL;
    // A name that is no link keeps the caller's own spelling, relative or not.
    if (!same) target = utf8FromWide(final);
    return true;
}

Standing standing(const std::string& target) {
    const DWORD attributes = GetFileAttributesW(wideFromUtf8(target).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Standing::Nothing;
    // Tested before the read-only attribute, which Windows also sets on some folders; such a
    // folder must still be reported as a directory.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Standing::Directory;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return Standing::Other;
    if (attributes & FILE_ATTRIBUTE_READONLY) return Standing::Protected;
    return Standing::Replaceable;
}

bool createTemporary(const std::string& name, const std::string&, File& file, std::string& temporary,
                     std::string& reason) {
    // CREATE_NEW fails on an existing name, so a file already there is never opened or emptied; a
    // clash just draws another name, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = temporaryName(name);
        const HANDLE h = CreateFileW(wideFromUtf8(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            file = fileOf(h);
            temporary = temp;
            return true;
        }
        const DWORD error = GetLastError();
        // Any other error, such as a missing folder, would meet the next name too, so it ends the
        // attempts at once.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return fail(reason, error);
    }
    return fail(reason, ERROR_FILE_EXISTS);
}

bool writeAll(File file, std::string_view bytes, std::string& reason) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        // Sent in pieces of at most 1 GiB to fit the 32-bit count: 2.5 GiB goes out as 1, 1 and
        // 0.5.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        if (!WriteFile(handleOf(file), bytes.data() + done, want, &wrote, nullptr)) return fail(reason, GetLastError());
        // A success that wrote nothing would repeat this loop forever; it is reported as
        // "Input/output error" instead.
        if (wrote == 0) return fail(reason, ERROR_WRITE_FAULT);
        done += wrote;
    }
    return true;
}

bool flushToDisk(File file, std::string& reason) {
    return FlushFileBuffers(handleOf(file)) || fail(reason, GetLastError());
}

bool close(File& file, std::string& reason) {
    const HANDLE h = handleOf(file);
    // Cleared whatever CloseHandle says, so the handle value, which Windows may give out again, is
    // not closed twice.
    file = File{};
    return CloseHandle(h) || fail(reason, GetLastError());
}

void close(File& file) {
    if (file.open()) CloseHandle(handleOf(file));
    file = File{};
}

bool replace(const std::string& from, const std::string& to, std::string& reason) {
    // Copying is not allowed by these flags, so a move to another volume fails instead of becoming
    // a copy that could stop halfway.
    return MoveFileExW(wideFromUtf8(from).c_str(), wideFromUtf8(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
           fail(reason, GetLastError());
}

// A failure is not reported; callers cannot tell from this call whether the file is gone.
void remove(const std::string& name) { DeleteFileW(wideFromUtf8(name).c_str()); }

bool isRegularFile(const std::string& name) {
    const DWORD attributes = GetFileAttributesW(wideFromUtf8(name).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so a missing name is ruled out first. The
    // attributes are those of a link itself, hence the reparse point test.
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

bool openLockFile(const std::string& name, File& file, bool& writable, std::string& reason) {
    const std::wstring wide = wideFromUtf8(name);
    // OPEN_ALWAYS keeps the contents of an existing file, so the last holder's note can still be
    // read. The reparse flag opens a link itself, which lets the check below see and refuse it.
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, SHARE_ALL, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // Tells of the first attempt only; the second asks for reading alone and does not create the
    // file.
    writable = h != INVALID_HANDLE_VALUE;
    // An existing lock file in a folder we may not write locks as well read-only.
    if (!writable)
        h = CreateFileW(wide.c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail(reason, GetLastError());
    // Never through a link, and never anything but a file on the disk: the
    // note written into the lock file would empty what it stands for.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(h);
        reason = reasonOf(Failure::NotRegular);
        return false;
    }
    file = fileOf(h);
    return true;
}

Locked lockExclusively(File file, std::string& reason) {
    // The offset is 1 * 2^32 + 0 = 4294967296 and the length one byte. Locking past the end is
    // allowed and does not make the file grow.
    OVERLAPPED at{};
    at.OffsetHigh = LOCK_OFFSET_HIGH;
    // The lock belongs to this handle, so the File must stay open for as long as the lock is
    // needed.
    if (LockFileEx(handleOf(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return Locked::Yes;
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return Locked::Busy;
    reason = systemReason(error);
    return Locked::Failed;
}

void writeNote(File file, std::string_view text) {
    const HANDLE h = handleOf(file);
    LARGE_INTEGER start{};
    DWORD wrote = 0;
    // Unnoted, a leftover of a kill stays: nothing is lost.
    if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) return;
    if (!text.empty()) WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
    // Cuts the file where the writing stopped: a 4-byte note over a 10-byte one leaves 4 bytes,
    // and an empty text leaves the file empty.
    SetEndOfFile(h);
}

std::string readNote(File file) {
    char buffer[4096];
    DWORD got = 0;
    OVERLAPPED from{};  // offset 0
    // The explicit offset reads from the start wherever the file pointer stands. With it, reading
    // an empty file fails with an end-of-file error, which gives an empty note like any other
    // failure.
    if (!ReadFile(handleOf(file), buffer, sizeof buffer, &got, &from) || got == 0) return {};
    return std::string(buffer, got);
}

std::string fullPath(const std::string& name) {
    wchar_t buffer[MAX_PATH * 4];
    const std::wstring wide = wideFromUtf8(name);
    const DWORD n = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(std::size(buffer)), buffer, nullptr);
    // A result at or above the buffer's size is only the length needed, so the name is then
    // returned as given.
    return n > 0 && n < std::size(buffer) ? utf8FromWide(std::wstring(buffer, n)) : name;
}

}  // namespace sys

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

// The folder a name lies in, with its separator: empty for the current one.
std::wstring folderOf(const std::wstring& name) {
    const std::size_t cut = name.find_last_of(L"\\/:");
    return cut == std::wstring::npos ? std::wstring() : name.substr(0, cut + 1);
}

}  // namespace

std::string reasonOf(Failure failure) {
    switch (failure) {
    case Failure::NoPermission: return systemReason(ERROR_ACCESS_DENIED);
    case Failure::DiskFull: return systemReason(ERROR_DISK_FULL);
    case Failure::InputOutput: return systemReason(ERROR_IO_DEVICE);
    case Failure::CrossDevice: return systemReason(ERROR_NOT_SAME_DEVICE);
    case Failure::LinkLoop: return systemReason(ERROR_CANT_RESOLVE_FILENAME);
    case Failure::IsDirectory: return systemReason(ERROR_DIRECTORY);
    case Failure::IsLink: return "Is a symbolic link";
    case Failure::NotRegular: return "Not a regular file";
    case Failure::TooLarge: return "File too large";
    case Failure::Exists: return systemReason(ERROR_FILE_EXISTS);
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

Made makeNew(const std::string& name, const std::string&, File& file, std::string& reason) {
    const HANDLE h =
        CreateFileW(wideFromUtf8(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        reason = systemReason(error);
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Made::Exists : Made::Failed;
    }
    recordCall("make " + name);
    file = fileOf(h);
    return Made::Yes;
}

bool writeAll(File file, std::string_view bytes, std::string& reason) {
    recordCall("write " + std::to_string(bytes.size()));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        if (!WriteFile(handleOf(file), bytes.data() + done, want, &wrote, nullptr)) return fail(reason, GetLastError());
        if (wrote == 0) return fail(reason, ERROR_WRITE_FAULT);
        done += wrote;
    }
    return true;
}

bool flushToDisk(File file, std::string& reason) {
    recordCall("flush");
    return FlushFileBuffers(handleOf(file)) || fail(reason, GetLastError());
}

bool close(File& file, std::string& reason) {
    recordCall("close");
    const HANDLE h = handleOf(file);
    file = File{};
    return CloseHandle(h) || fail(reason, GetLastError());
}

void close(File& file) {
    if (file.open()) {
        recordCall("close");
        CloseHandle(handleOf(file));
    }
    file = File{};
}

bool replace(const std::string& from, const std::string& to, std::string& reason) {
    recordCall("replace " + from + " " + to);
    return MoveFileExW(wideFromUtf8(from).c_str(), wideFromUtf8(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
           fail(reason, GetLastError());
}

void remove(const std::string& name) {
    recordCall("remove " + name);
    DeleteFileW(wideFromUtf8(name).c_str());
}

bool isRegularFile(const std::string& name) {
    const DWORD attributes = GetFileAttributesW(wideFromUtf8(name).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so a missing name is ruled out first. The
    // attributes are those of a link itself, hence the reparse point test.
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

namespace {

// What stands at the name when it is no file on the disk, as the reason says it.
std::string kindOf(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return reasonOf(Failure::IsLink);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return reasonOf(Failure::IsDirectory);
    return reasonOf(Failure::NotRegular);
}

}  // namespace

LockOpened openLockFile(const std::string& name, File& file, bool& writable, std::string& reason) {
    const std::wstring wide = wideFromUtf8(name);
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, SHARE_ALL, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    writable = h != INVALID_HANDLE_VALUE;
    const DWORD firstError = GetLastError();
    // An existing lock file in a folder we may not write locks as well read-only.
    if (!writable)
        h = CreateFileW(wide.c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // A folder of that name cannot be opened as a file: it is there all the same.
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))) {
            reason = kindOf(attributes);
            return LockOpened::NotAFile;
        }
        // The first cause: a folder that takes no new file says "Permission denied".
        reason = systemReason(firstError);
        return LockOpened::Failed;
    }
    // Never through a link, and never anything but a file on the disk: the
    // note written into the lock file would empty what it stands for.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(h);
        reason = kindOf(info.dwFileAttributes);
        return LockOpened::NotAFile;
    }
    file = fileOf(h);
    return LockOpened::Yes;
}

bool folderTakesNewFiles(const std::string& name) {
    // A file that the system removes as its handle closes, also when the
    // program is killed: nothing is ever left of the trial.
    const std::wstring trial = folderOf(wideFromUtf8(name)) + wideFromUtf8(temporaryName("nemotas-trial"));
    const HANDLE h = CreateFileW(trial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return true;
    }
    const DWORD error = GetLastError();
    return error != ERROR_ACCESS_DENIED && error != ERROR_WRITE_PROTECT;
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

bool writeNote(File file, std::string_view text, std::string& reason) {
    recordCall("note " + std::string(text));
    const HANDLE h = handleOf(file);
    LARGE_INTEGER start{};
    DWORD wrote = 0;
    // The new text over the old, then the old one's rest cut off.
    if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) return fail(reason, GetLastError());
    if (!text.empty() && !WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr))
        return fail(reason, GetLastError());
    if (wrote != text.size()) return fail(reason, ERROR_DISK_FULL);
    return SetEndOfFile(h) || fail(reason, GetLastError());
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

// Data files in the current directory, on Windows. A write goes to a temporary
// file NAME.XXXXXX in the same directory, is flushed to the disk with
// FlushFileBuffers and then put in place of the old file with MoveFileExW
// (replace existing, write through), so a crash, a full disk or the STOP key
// never leaves a half-written file. The same contract as platform/datafiles.cpp.
#include <windows.h>

#include <algorithm>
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
    std::string name;
    std::string tempName;
};
OpenWrite w;

FileFaultStep faultStep = FileFaultStep::None;
int faultPasses = 0;

bool faultAt(FileFaultStep step) {
    if (faultStep != step) return false;
    if (faultPasses > 0) {
        --faultPasses;
        return false;
    }
    faultStep = FileFaultStep::None;
    return true;
}

std::string pauseName;
FileFaultStep pauseStep = FileFaultStep::None;

void pauseIfAt(FileFaultStep step) {
    if (pauseStep != step || pauseName != w.name) return;
    pauseStep = FileFaultStep::None;
    static const char* const names[] = {"none", "create", "write", "flush", "rename"};
    std::cerr << "nemotas: write of " << w.name << " paused at " << names[static_cast<int>(step)] << std::endl;
    for (;;) Sleep(INFINITE);
}

void dropTemp() {
    if (w.handle != INVALID_HANDLE_VALUE) CloseHandle(w.handle);
    if (!w.tempName.empty()) DeleteFileW(wideFromUtf8(w.tempName).c_str());
    w = OpenWrite{};
}

[[noreturn]] void failWrite(const std::string& reason) {
    // The message is printed while the file still counts as open, so that the
    // check points of the printing do not act on a STOP press or a close of the
    // window held back by the write: the program ends here, with this message.
    const std::string message = utf8ToSjis("ファイルに書き込めません: ") + w.name + " (" + reason + ")";
    setTextColour(7);
    locateText(24, 1);
    printText(message, false);
    dropTemp();
    std::cerr << sjisToUtf8(message) << std::endl;
    host().holdMessage();
    throw ProgramEnd{2};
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

void injectFileFault(FileFaultStep step, int passes) {
    faultStep = step;
    faultPasses = passes;
}

void pauseFileWrite(const std::string& name, FileFaultStep step) {
    pauseName = name;
    pauseStep = step;
}

void resetDataFiles() {
    if (w.open) dropTemp();
    faultStep = FileFaultStep::None;
    faultPasses = 0;
    pauseStep = FileFaultStep::None;
}

bool fileOpenForWriting() { return w.open; }

bool readWholeFile(const std::string& name, std::string& bytes) {
    checkPoint();
    charge(cost::FILE_OPERATION);
    std::string reason;
    return readBytes(name, bytes, static_cast<std::size_t>(-1), reason) == Read::Read;
}

void createFile(const std::string& name) {
    checkPoint();
    charge(cost::FILE_OPERATION);
    if (w.open) dropTemp();
    w.open = true;
    w.name = name;
    if (faultAt(FileFaultStep::Create)) failWrite(systemReason(ERROR_ACCESS_DENIED));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = temporaryName(name);
        const HANDLE h = CreateFileW(wideFromUtf8(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            w.handle = h;
            w.tempName = temp;
            pauseIfAt(FileFaultStep::Create);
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
    if (faultAt(FileFaultStep::Write)) failWrite(systemReason(ERROR_DISK_FULL));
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
    if (pauseStep == FileFaultStep::Write) {
        writeUpTo(done, bytes.size() / 2);
        pauseIfAt(FileFaultStep::Write);
    }
    writeUpTo(done, bytes.size());
}

void closeFile() {
    checkPoint();
    charge(cost::FILE_OPERATION);
    if (!w.open) return;
    if (faultAt(FileFaultStep::Flush)) failWrite(systemReason(ERROR_IO_DEVICE));
    pauseIfAt(FileFaultStep::Flush);
    if (!FlushFileBuffers(w.handle)) failWrite(systemReason(GetLastError()));
    const HANDLE h = w.handle;
    w.handle = INVALID_HANDLE_VALUE;
    if (!CloseHandle(h)) failWrite(systemReason(GetLastError()));
    if (faultAt(FileFaultStep::Rename)) failWrite(systemReason(ERROR_NOT_SAME_DEVICE));
    pauseIfAt(FileFaultStep::Rename);
    if (!MoveFileExW(wideFromUtf8(w.tempName).c_str(), wideFromUtf8(w.name).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failWrite(systemReason(GetLastError()));
    const std::string name = w.name;
    w = OpenWrite{};
    host().fileWritten(name);
}

void abandonOpenFile() {
    if (w.open) dropTemp();
}

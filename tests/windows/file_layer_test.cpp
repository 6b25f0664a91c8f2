// The Windows file layer on its own, run under Wine in an empty folder: the
// lock of one live game per data set (LockFileEx) and a lock file that is a
// folder, the temporary file that a write killed halfway leaves and the next
// start removes (exactly that one, never a player's file that only looks like
// one), a replacing write and the order of its system calls, and reads that
// tell a missing file from an unreadable one and a device or a pipe from a file.
//
//   nemotas-file-layer-test.exe             the test (it starts itself for the other games)
//   nemotas-file-layer-test.exe --hold LOCK  a game that takes the lock, starts a write and dies
//   nemotas-file-layer-test.exe --try LOCK   a game that tries the lock: status 4 when busy
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/system/files.h"

namespace {

constexpr const char* LOCK = "ZUBA.LCK";
int passed = 0, failed = 0;

void check(bool ok, const std::string& what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAILED: %s\n", what.c_str());
    }
}

std::string contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& name) { return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES; }

void put(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

// The names in the folder that start with prefix.
std::vector<std::string> namesStarting(const std::string& prefix) {
    std::vector<std::string> out;
    WIN32_FIND_DATAA found;
    const HANDLE h = FindFirstFileA((prefix + "*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return out;
    // The pattern "NAME.*" finds NAME itself too.
    do {
        const std::string n = found.cFileName;
        if (n.size() > prefix.size() && n.compare(0, prefix.size(), prefix) == 0) out.push_back(n);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return out;
}

// Runs this program again with these arguments; its exit status.
DWORD runSelf(const std::string& arguments) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string line = std::string("\"") + self + "\" " + arguments;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 999;
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD status = 998;
    GetExitCodeProcess(pi.hProcess, &status);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    std::string reason;
    if (mode == "--hold") {
        if (lockDataSet(argv[2], reason) != LockStatus::Held) return 1;
        createFile("ZUBA.SCR");
        writeFile("half of the new ");
        // Killed in the middle of the write: no close, no clean-up.
        TerminateProcess(GetCurrentProcess(), 7);
    }
    if (mode == "--try") {
        const LockStatus s = lockDataSet(argv[2], reason);
        return s == LockStatus::Busy ? 4 : s == LockStatus::Held ? 0 : 1;
    }

    // A player's files that only look like temporary ones.
    put("ZUBA.SCR", "the old scores");
    put("ZUBA.SCR.backup", "the player's backup");
    put("ZUBA.SCR.zzzzzz", "the player's other file");

    // A game killed halfway through the write of ZUBA.SCR.
    check(runSelf(std::string("--hold ") + LOCK) == 7, "the game that holds the lock and is killed");
    std::string temp;
    for (const std::string& n : namesStarting("ZUBA.SCR."))
        if (n != "ZUBA.SCR.backup" && n != "ZUBA.SCR.zzzzzz") temp = n;
    check(temp.size() == std::string("ZUBA.SCR.").size() + 6, "the killed write left its temporary file: " + temp);
    check(contents(LOCK) == temp + "\n", "the lock file notes the temporary file: " + contents(LOCK));
    check(contents("ZUBA.SCR") == "the old scores", "the killed write left the old file");

    // Its lock went with it: this game takes it, and holds it.
    check(lockDataSet(LOCK, reason) == LockStatus::Held, "the lock of a dead game is free: " + reason);
    check(lockDataSet(LOCK, reason) == LockStatus::Held, "the same game takes its lock again");
    check(runSelf(std::string("--try ") + LOCK) == 4, "a second game finds the lock busy");
    check(runSelf("--try OTHER.LCK") == 0, "another data set's lock is free");

    // The start removes exactly the noted file.
    removeStaleTemporaries({"ZUBA.STG", "ZUBA.SCR"});
    check(!exists(temp), "the noted temporary file is removed");
    check(contents("ZUBA.SCR.backup") == "the player's backup", "a player's backup stays");
    check(contents("ZUBA.SCR.zzzzzz") == "the player's other file", "a file that only looks temporary stays");
    check(contents(LOCK).empty(), "the note is gone");

    // A whole write replaces the old file and leaves nothing else: its name
    // noted before the file is made, then written, flushed to the disk,
    // closed, and only then put in place of the old one.
    std::vector<std::string> record;
    sys::recordCalls(&record);
    createFile("ZUBA.SCR");
    check(contents(LOCK).find("ZUBA.SCR.") == 0, "a write under way is noted");
    writeFile("the new scores");
    closeFile();
    sys::recordCalls(nullptr);
    check(contents("ZUBA.SCR") == "the new scores", "the write replaced the old file");
    check(namesStarting("ZUBA.SCR.").size() == 2, "the write left no temporary file");
    check(contents(LOCK).empty(), "a finished write is no longer noted");
    const std::string made = record.size() > 1 && record[1].rfind("make ", 0) == 0 ? record[1].substr(5) : "";
    const std::vector<std::string> order = {"note " + made + "\n", "make " + made, "write 14", "flush", "close",
                                            "replace " + made + " ZUBA.SCR", "note "};
    std::string seen;
    for (const std::string& line : record) seen += " [" + line + "]";
    check(!made.empty() && record == order, "note, make, write, flush, close, replace, note:" + seen);

    // A lock file that is a folder guards nothing: it is no lock at all.
    CreateDirectoryA("ZUBA_B.LCK", nullptr);
    reason.clear();
    check(lockDataSet("ZUBA_B.LCK", reason) == LockStatus::NotAFile && reason == "Is a directory",
          "a folder as the lock file is no file: " + reason);

    // Reads.
    std::string bytes = "kept";
    const FileRead none = readDataFile("NONE.DAT", bytes, 100);
    check(none.status == ReadStatus::Missing && bytes == "kept", "a missing file is Missing, the bytes kept");
    const FileRead part = readDataFile("ZUBA.SCR", bytes, 7);
    check(part.status == ReadStatus::Read && bytes == "the new", "a read stops at its limit: " + bytes);
    CreateDirectoryA("ZUBA.STG", nullptr);
    bytes = "kept";
    const FileRead dir = readDataFile("ZUBA.STG", bytes, 100);
    check(dir.status == ReadStatus::Unreadable && !dir.reason.empty() && bytes == "kept",
          "a folder of the file's name is Unreadable, with a reason: " + dir.reason);
    check(readDataFile("ZUBA.SCR", bytes, 1000).status == ReadStatus::Read && bytes == "the new scores",
          "a read under its limit reads it all");

    // A device or a pipe of a data file's name is no data: it is never read,
    // neither as an empty file (NUL) nor as whatever comes through it.
    bytes = "kept";
    const FileRead device = readDataFile("NUL", bytes, 100);
    check(device.status == ReadStatus::Unreadable && device.reason == "Not a regular file" && bytes == "kept",
          "the device NUL is Unreadable, no regular file: " + device.reason);
    const char* const pipeName = "\\\\.\\pipe\\nemotas-file-layer-test";
    const HANDLE pipe = CreateNamedPipeA(pipeName, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                                         nullptr);
    check(pipe != INVALID_HANDLE_VALUE, "a named pipe is made");
    // Bytes for a reader that took the pipe for a file, so that such a fault
    // shows as a wrong answer and not as a wait without end.
    std::thread writer([pipe] {
        ConnectNamedPipe(pipe, nullptr);
        DWORD wrote = 0;
        WriteFile(pipe, "through the pipe", 16, &wrote, nullptr);
        FlushFileBuffers(pipe);
        DisconnectNamedPipe(pipe);
    });
    bytes = "kept";
    const FileRead piped = readDataFile(pipeName, bytes, 100);
    check(piped.status == ReadStatus::Unreadable && piped.reason == "Not a regular file" && bytes == "kept",
          "a named pipe is Unreadable, no regular file: " + piped.reason + " (" + bytes + ")");
    // The writer waits for a reader: one that never came is stood in for.
    CloseHandle(CreateFileA(pipeName, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    writer.join();
    CloseHandle(pipe);

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

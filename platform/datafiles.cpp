// Data files in the current directory, on every system (over the calls of
// platform/system/files.h). A write goes to a temporary file in the same
// directory, is flushed to disk and then put in place of the old file in one
// step, so a crash, a full disk or the STOP key never leaves a half-written
// file. Also the lock of one live game per data set, whose file notes the
// temporary file of a write under way.
#include <algorithm>
#include <cctype>
#include <set>

#include "platform/costs.h"
#include "platform/error_line.h"
#include "platform/file_faults.h"
#include "platform/host.h"
#include "platform/internal.h"
#include "platform/machine.h"
#include "platform/system/files.h"

namespace {

struct OpenWrite {
    bool open = false;
    sys::File file;
    std::string name;      // as the game names it, for the message
    std::string target;    // the file replaced: the name, or where its links lead
    std::string tempName;
    bool noted = false;    // a temporary's name is in the lock file's note
};
OpenWrite w;
bool failedWrite = false;          // the write under way failed: closeFile says so
WriteFailure lastFailure;
std::set<std::string> lostFiles;   // their last write failed

// The lock of the data set while this game holds it (see lockDataSet).
sys::File lockFile;
bool lockWritable = false;
std::string lockPath;  // the lock file, with the directory it lies in

// The temporary file of the write under way is noted in the lock file, so
// that the start after a kill in the middle of it removes exactly that file
// and never a file of the player's that only looks like one. The name is
// noted before the file is made: at no moment does a file of ours stand
// unnoted, wherever a kill comes. Without a lock that can be written there is
// nothing to note in, and the write goes on.
bool noteTemporary(const std::string& tempName, std::string& reason) {
    return !(lockFile.open() && lockWritable) || sys::writeNote(lockFile, tempName + "\n", reason);
}

void forgetTemporary() {
    // A note left behind names a file that is gone: harmless.
    std::string reason;
    if (lockFile.open() && lockWritable) sys::writeNote(lockFile, "", reason);
}

void dropTemp() {
    sys::close(w.file);
    if (!w.tempName.empty()) sys::remove(w.tempName);
    // Also when the making failed after its name was noted.
    if (w.noted) forgetTemporary();
    w = OpenWrite{};
    holdEndWhileWriting(false);
}

// The write's own hearing of the name of its temporary file, before the file
// is made. A note that cannot be written (a full disk, a limit of file sizes)
// gives the write up before the file is made: the file's own bytes would not
// fit either, and a kill could leave a file of ours that no note names.
bool noteBeforeMaking(const std::string& tempName, std::string& reason) {
    w.noted = true;
    return noteTemporary(tempName, reason);
}

// The write gives up: the old file stays as it was, the rest of the write is
// passed over, and the game goes on.
void failWrite(const std::string& reason) {
    lastFailure = {w.name, reason};
    lostFiles.insert(w.name);
    errorLine({"nemotas: cannot write ", w.name, " (", reason, ")"});
    dropTemp();
    failedWrite = true;
}

// The step's fault, when a test has asked for one now.
bool faultAt(FileFaultStep step, sys::Failure as) {
    if (!fileFaultAt(step)) return false;
    failWrite(sys::reasonOf(as));
    return true;
}

// Why a file of this standing is not replaced; empty when it may be.
std::string refusal(sys::Standing standing) {
    switch (standing) {
    case sys::Standing::Protected: return sys::reasonOf(sys::Failure::NoPermission);
    case sys::Standing::Directory: return sys::reasonOf(sys::Failure::IsDirectory);
    case sys::Standing::Other: return sys::reasonOf(sys::Failure::NotRegular);
    case sys::Standing::Nothing:
    case sys::Standing::Replaceable: break;
    }
    return {};
}

}  // namespace

void resetDataFiles() {
    if (w.open) dropTemp();
    failedWrite = false;
    lastFailure = {};
    lostFiles.clear();
    resetFileFaults();
}

FileRead readDataFile(const std::string& name, std::string& bytes, std::size_t limit) {
    checkPoint();
    charge(cost::FILE_OPERATION);
    sys::File file;
    std::string reason;
    switch (sys::openForReading(name, file, reason)) {
    case sys::Opened::Missing: return {ReadStatus::Missing, reason};
    case sys::Opened::Unreadable: return {ReadStatus::Unreadable, reason};
    case sys::Opened::Yes: break;
    }
    struct Closer {
        sys::File& file;
        ~Closer() { sys::close(file); }
    } closer{file};
    // One byte past the limit tells a file of exactly `limit` bytes from a longer one.
    std::string read;
    char buffer[65536];
    while (read.size() <= limit) {
        const long long n = sys::readSome(file, buffer, std::min(sizeof buffer, limit + 1 - read.size()), reason);
        if (n < 0) return {ReadStatus::Unreadable, reason};
        if (n == 0) break;
        read.append(buffer, static_cast<std::size_t>(n));
    }
    const bool cut = read.size() > limit;
    if (cut) read.resize(limit);
    bytes = std::move(read);
    return {ReadStatus::Read, cut ? sys::reasonOf(sys::Failure::TooLarge) : "", cut};
}

void createFile(const std::string& name) {
    checkPoint();
    charge(cost::FILE_OPERATION);
    if (w.open) dropTemp();
    failedWrite = false;
    w.open = true;
    holdEndWhileWriting(true);
    w.name = name;
    if (!sys::finalTarget(name, w.target)) return failWrite(sys::reasonOf(sys::Failure::LinkLoop));
    // A protected file, a directory or a device of that name is never replaced.
    if (const std::string why = refusal(sys::standing(w.target)); !why.empty()) return failWrite(why);
    if (faultAt(FileFaultStep::Create, sys::Failure::NoPermission)) return;
    std::string reason;
    if (!sys::createTemporary(w.target, w.target, w.file, w.tempName, reason, noteBeforeMaking))
        return failWrite(reason);
    pauseWriteIfAt(FileFaultStep::Create, w.name);
}

void writeFile(std::string_view bytes) {
    checkPoint();
    charge(cost::FILE_OPERATION);
    if (!w.open) return;
    if (faultAt(FileFaultStep::Write, sys::Failure::DiskFull)) return;
    std::string reason;
    // A test that kills the program halfway through a write stops it there.
    if (writeWillPauseAt(FileFaultStep::Write, w.name)) {
        if (!sys::writeAll(w.file, bytes.substr(0, bytes.size() / 2), reason)) return failWrite(reason);
        bytes.remove_prefix(bytes.size() / 2);
        pauseWriteIfAt(FileFaultStep::Write, w.name);
    }
    if (!sys::writeAll(w.file, bytes, reason)) failWrite(reason);
}

bool closeFile() {
    checkPoint();
    charge(cost::FILE_OPERATION);
    // Said once: the next write starts afresh.
    auto outcome = [] {
        const bool ok = !failedWrite;
        failedWrite = false;
        return ok;
    };
    if (!w.open) return outcome();
    if (faultAt(FileFaultStep::Flush, sys::Failure::InputOutput)) return outcome();
    pauseWriteIfAt(FileFaultStep::Flush, w.name);
    std::string reason;
    if (!sys::flushToDisk(w.file, reason) || !sys::close(w.file, reason)) {
        failWrite(reason);
        return outcome();
    }
    if (faultAt(FileFaultStep::Rename, sys::Failure::CrossDevice)) return outcome();
    pauseWriteIfAt(FileFaultStep::Rename, w.name);
    if (!sys::replace(w.tempName, w.target, reason)) {
        failWrite(reason);
        return outcome();
    }
    if (w.noted) forgetTemporary();
    const std::string name = w.name;
    w = OpenWrite{};
    holdEndWhileWriting(false);
    lostFiles.erase(name);
    host().fileWritten(name);
    return true;
}

const WriteFailure& lastWriteFailure() { return lastFailure; }

bool writeLost() { return !lostFiles.empty(); }

void abandonOpenFile() {
    if (w.open) dropTemp();
}

std::string missingFileAdvice(const std::string& name) {
    std::string folder = sys::fullPath(".");
    if (folder.size() > 2 && folder.back() == '.' && (folder[folder.size() - 2] == '/' || folder[folder.size() - 2] == '\\'))
        folder.resize(folder.size() - 2);
    return name + " is not in " + folder +
           ": the game plays with the data files of the folder it starts in. Start it in your data folder "
           "(tools/play.sh and nemotas-launch use ~/.local/share/nemotas and copy the shipped files there), "
           "or copy ZUBA.CHR and the stage files (ZUBA*.STG) from the build's data folder or the installed "
           "share/games/nemotas into this one.";
}

// ---- one live game per data set ----

LockStatus lockDataSet(const std::string& lockFileName, std::string& reason) {
    const std::string path = sys::fullPath(lockFileName);
    // A second start-up in the same process (the tests) holds it already.
    if (lockFile.open() && lockPath == path) return LockStatus::Held;
    sys::close(lockFile);
    lockPath.clear();
    sys::File file;
    bool writable = false;
    switch (sys::openLockFile(lockFileName, file, writable, reason)) {
    case sys::LockOpened::Yes: break;
    case sys::LockOpened::NotAFile: return LockStatus::NotAFile;
    case sys::LockOpened::Failed: return LockStatus::Failed;
    }
    switch (sys::lockExclusively(file, reason)) {
    case sys::Locked::Yes: break;
    case sys::Locked::Busy: sys::close(file); return LockStatus::Busy;
    case sys::Locked::Failed: sys::close(file); return LockStatus::Failed;
    }
    lockFile = file;
    lockWritable = writable;
    lockPath = path;
    return LockStatus::Held;
}

bool folderTakesNewFiles(const std::string& name) { return sys::folderTakesNewFiles(name); }

void removeStaleTemporaries(const std::vector<std::string>& dataFileNames) {
    if (!lockFile.open()) return;
    const std::string noted = sys::readNote(lockFile);
    if (noted.empty()) return;
    const std::string temp = noted.substr(0, noted.find('\n'));
    // Only NAME.XXXXXX of a data file of this set (beside the file its links
    // lead to, where the write went), six letters or digits as the write makes them.
    for (const std::string& name : dataFileNames) {
        std::string target;
        if (!sys::finalTarget(name, target)) continue;
        if (temp.size() != target.size() + 7 || temp.compare(0, target.size() + 1, target + ".") != 0) continue;
        if (!std::all_of(temp.end() - 6, temp.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            continue;
        if (sys::isRegularFile(temp)) sys::remove(temp);
    }
    forgetTemporary();
}

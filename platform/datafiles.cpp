// Data files in the current directory. A write goes to a temporary file in the
// same directory, is flushed to disk and then renamed over the old file, so a
// crash, a full disk or the STOP key never leaves a half-written file. Also
// the lock of one live game per data set.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cctype>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "platform/costs.h"
#include "platform/file_faults.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/sjis.h"

namespace {

struct OpenWrite {
    bool open = false;
    int fd = -1;
    std::string name;      // as the game names it, for the message
    std::string target;    // the file replaced: the name, or where its links lead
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
    for (;;) ::pause();
}

// The lock of the data set while this game holds it (see lockDataSet).
int lockFd = -1;
bool lockWritable = false;
std::string lockPath;  // the lock file, with the directory it lies in

// The temporary file of the write under way is noted in the lock file, so
// that the start after a kill in the middle of it removes exactly that file
// and never a file of the player's that only looks like one.
void noteTemporary(const std::string& tempName) {
    if (lockFd < 0 || !lockWritable) return;
    const std::string line = tempName + "\n";
    if (::ftruncate(lockFd, 0) != 0 || ::pwrite(lockFd, line.data(), line.size(), 0) < 0) {
        // Unnoted, a leftover of a kill stays: nothing is lost.
    }
}

void forgetTemporary() {
    if (lockFd < 0 || !lockWritable) return;
    if (::ftruncate(lockFd, 0) != 0) {
        // The next start finds the name of a file that is gone: harmless.
    }
}

void dropTemp() {
    if (w.fd >= 0) ::close(w.fd);
    if (!w.tempName.empty()) {
        ::unlink(w.tempName.c_str());
        forgetTemporary();
    }
    w = OpenWrite{};
}

[[noreturn]] void failWrite(const std::string& reason) {
    // The message is printed while the file still counts as open, so that the
    // check points of the printing do not act on a STOP press or a close of the
    // window held back by the write: the program ends here, with this message.
    // It gets the screen to itself, white on black from the top-left corner,
    // so that no frame, panel or picture beneath hides a part of it.
    const std::string message = utf8ToSjis("ファイルに書き込めません: ") + w.name + " (" + reason + ")";
    clearScreen();
    setTextColour(7);
    locateText(1, 1);
    printText(message, true);
    dropTemp();
    std::cerr << sjisToUtf8(message) << std::endl;
    host().holdMessage();
    throw ProgramEnd{2};
}

std::string reasonOf(int error) { return std::strerror(error); }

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

FileRead readDataFile(const std::string& name, std::string& bytes, std::size_t limit) {
    checkPoint();
    charge(cost::FILE_OPERATION);
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {ReadStatus::Missing, reasonOf(errno)};
        return {ReadStatus::Unreadable, reasonOf(errno)};
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {ReadStatus::Unreadable, reasonOf(errno)};
    if (S_ISDIR(st.st_mode)) return {ReadStatus::Unreadable, reasonOf(EISDIR)};
    std::string read;
    char buf[65536];
    while (read.size() < limit) {
        const std::size_t want = std::min(sizeof buf, limit - read.size());
        const ssize_t n = ::read(fd, buf, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {ReadStatus::Unreadable, reasonOf(errno)};
        }
        if (n == 0) break;
        read.append(buf, static_cast<std::size_t>(n));
    }
    bytes = std::move(read);
    return {ReadStatus::Read, ""};
}

namespace {

// Where a name that is a symbolic link leads, link after link; the name
// itself when it is no link (or does not exist). False for a loop of links.
bool followLinks(const std::string& name, std::string& path) {
    path = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
        if (n <= 0) return true;
        to.resize(static_cast<std::size_t>(n));
        const std::size_t slash = path.rfind('/');
        path = to.front() == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
    }
    return false;
}

}  // namespace

void createFile(const std::string& name) {
    checkPoint();
    charge(cost::FILE_OPERATION);
    if (w.open) dropTemp();
    w.open = true;
    w.name = name;
    if (!followLinks(name, w.target)) failWrite(reasonOf(ELOOP));
    std::string pattern = w.target + ".XXXXXX";
    int fd = faultAt(FileFaultStep::Create) ? (errno = EACCES, -1) : ::mkstemp(pattern.data());
    if (fd < 0) failWrite(reasonOf(errno));
    w.fd = fd;
    w.tempName = pattern;
    noteTemporary(pattern);
    // A new file is readable by all; a replaced one keeps its permission bits.
    struct stat old {};
    const bool replacing = ::stat(w.target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    ::fchmod(fd, replacing ? (old.st_mode & 07777) : 0644);
    pauseIfAt(FileFaultStep::Create);
}

void writeFile(std::string_view bytes) {
    checkPoint();
    charge(cost::FILE_OPERATION);
    if (!w.open) return;
    if (faultAt(FileFaultStep::Write)) {
        errno = ENOSPC;
        failWrite(reasonOf(errno));
    }
    auto writeUpTo = [&](std::size_t& done, std::size_t end) {
        while (done < end) {
            const ssize_t n = ::write(w.fd, bytes.data() + done, end - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                failWrite(reasonOf(errno));
            }
            done += static_cast<std::size_t>(n);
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
    if (faultAt(FileFaultStep::Flush)) {
        errno = EIO;
        failWrite(reasonOf(errno));
    }
    pauseIfAt(FileFaultStep::Flush);
    if (::fsync(w.fd) != 0) failWrite(reasonOf(errno));
    const int fd = w.fd;
    w.fd = -1;
    if (::close(fd) != 0) failWrite(reasonOf(errno));
    if (faultAt(FileFaultStep::Rename)) {
        errno = EXDEV;
        failWrite(reasonOf(errno));
    }
    pauseIfAt(FileFaultStep::Rename);
    if (::rename(w.tempName.c_str(), w.target.c_str()) != 0) failWrite(reasonOf(errno));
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
    char cwd[4096];
    const std::string path = (::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string(".")) + "/" + lockFileName;
    // A second start-up in the same process (the tests) holds it already.
    if (lockFd >= 0 && lockPath == path) return LockStatus::Held;
    if (lockFd >= 0) ::close(lockFd);
    lockFd = -1;
    lockPath.clear();
    int fd = ::open(lockFileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const bool writable = fd >= 0;
    // An existing lock file in a directory we may not write locks as well read-only.
    if (fd < 0) fd = ::open(lockFileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = reasonOf(errno);
        return LockStatus::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return LockStatus::Busy;
        reason = reasonOf(error);
        return LockStatus::Failed;
    }
    lockFd = fd;
    lockWritable = writable;
    lockPath = path;
    return LockStatus::Held;
}

void removeStaleTemporaries(const std::vector<std::string>& dataFileNames) {
    if (lockFd < 0) return;
    char buf[4096];
    const ssize_t n = ::pread(lockFd, buf, sizeof buf, 0);
    if (n <= 0) return;
    const std::string noted(buf, static_cast<std::size_t>(n));
    const std::string temp = noted.substr(0, noted.find('\n'));
    // Only NAME.XXXXXX of a data file of this set (beside the file its links
    // lead to, where the write went), six letters or digits as mkstemp makes.
    for (const std::string& name : dataFileNames) {
        std::string target;
        if (!followLinks(name, target)) continue;
        if (temp.size() != target.size() + 7 || temp.compare(0, target.size() + 1, target + ".") != 0) continue;
        if (!std::all_of(temp.end() - 6, temp.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            continue;
        struct stat st {};
        if (::lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(temp.c_str());
    }
    forgetTemporary();
}

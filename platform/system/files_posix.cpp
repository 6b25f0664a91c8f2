// The file calls of the POSIX systems: open, read, write, fsync, rename,
// flock.
#include "platform/system/files.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

// A write past the player's limit of file sizes (ulimit -f) fails as a full
// disk does, with "File too large", instead of ending the program at once
// with SIGXFSZ: the save says so and the game goes on. Set once, as the
// program starts: the file layer uses this file, so it is linked into every
// program of the game.
[[maybe_unused]] const bool fileSizeLimitFailsTheWrite = [] {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
}();

// A closed File gives -1 here, which the system calls refuse with EBADF.
int fdOf(File f) { return static_cast<int>(f.handle); }
File fileOf(int fd) { return File{fd}; }

// Returns false so that a caller can end in `ok || fail(reason, errno)`; errno is read as the
// argument, before strerror could change it.
bool fail(std::string& reason, int error) {
    reason = std::strerror(error);
    return false;
}

}  // namespace

std::string reasonOf(Failure failure) {
    switch (failure) {
    case Failure::NoPermission: return std::strerror(EACCES);
    case Failure::DiskFull: return std::strerror(ENOSPC);
    case Failure::InputOutput: return std::strerror(EIO);
    case Failure::CrossDevice: return std::strerror(EXDEV);
    case Failure::LinkLoop: return std::strerror(ELOOP);
    case Failure::IsDirectory: return std::strerror(EISDIR);
    case Failure::IsLink: return "Is a symbolic link";
    case Failure::NotRegular: return "Not a regular file";
    case Failure::TooLarge: return std::strerror(EFBIG);
    case Failure::Exists: return std::strerror(EEXIST);
    }
    return std::strerror(EIO);
}

Opened openForReading(const std::string& name, File& file, std::string& reason) {
    // O_NONBLOCK: a pipe without a writer does not hold the open; a regular
    // file reads as always.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        reason = std::strerror(error);
        // Only ENOENT counts as missing. A name such as "a/b" where "a" is a plain file gives
        // ENOTDIR and is unreadable.
        return error == ENOENT ? Opened::Missing : Opened::Unreadable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        reason = std::strerror(errno);
        ::close(fd);
        return Opened::Unreadable;
    }
    // POSIX opens a directory for reading without complaint, so it has to be caught here. Asking
    // the descriptor rather than the name checks the very file that was opened.
    if (!S_ISREG(st.st_mode)) {
        reason = reasonOf(S_ISDIR(st.st_mode) ? Failure::IsDirectory : Failure::NotRegular);
        ::close(fd);
        return Opened::Unreadable;
    }
    file = fileOf(fd);
    return Opened::Yes;
}

long long readSome(File file, char* buffer, std::size_t size, std::string& reason) {
    for (;;) {
        const ssize_t n = ::read(fdOf(file), buffer, size);
        // Fewer bytes than asked for is no failure, so callers read on until 0.
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        reason = std::strerror(errno);
        return -1;
    }
}

bool finalTarget(const std::string& name, std::string& target) {
    target = name;
    // Each round follows one link, so a chain of 39 links still resolves in the fortieth round,
    // while 40 links or a loop give false.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // A link to a missing file ends here too, with the missing name as target, so a write
        // creates the file the link points to.
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        // st_size is the length of the link's text; where a file system reports 0, 256 bytes are
        // used. readlink adds no terminator, so its count sets the length.
        std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), to.data(), to.size());
        if (n <= 0) return true;
        to.resize(static_cast<std::size_t>(n));
        const std::size_t slash = target.rfind('/');
        // A relative link counts from the directory of the link: "save/a.dat" leading to "b.dat"
        // becomes "save/b.dat".
        target = to.front() == '/' || slash == std::string::npos ? to : target.substr(0, slash + 1) + to;
    }
    return false;
}

Standing standing(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return Standing::Nothing;
    if (S_ISDIR(st.st_mode)) return Standing::Directory;
    if (!S_ISREG(st.st_mode)) return Standing::Other;
    // Mode 0444 has no write bit and is protected even from root, for whom the access call below
    // would succeed.
    if ((st.st_mode & 0222) == 0) return Standing::Protected;
    if (::access(target.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS)) return Standing::Protected;
    return Standing::Replaceable;
}

Made makeNew(const std::string& name, const std::string& replacing, File& file, std::string& reason) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        reason = std::strerror(error);
        return error == EEXIST ? Made::Exists : Made::Failed;
    }
    recordCall("make " + name);
    struct stat old {};
    const bool replaces = ::stat(replacing.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    ::fchmod(fd, replaces ? (old.st_mode & 07777) : 0644);
    file = fileOf(fd);
    return Made::Yes;
}

bool writeAll(File file, std::string_view bytes, std::string& reason) {
    recordCall("write " + std::to_string(bytes.size()));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fdOf(file), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(reason, errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool flushToDisk(File file, std::string& reason) {
    recordCall("flush");
    return ::fsync(fdOf(file)) == 0 || fail(reason, errno);
}

bool close(File& file, std::string& reason) {
    recordCall("close");
    const int fd = fdOf(file);
    file = File{};
    return ::close(fd) == 0 || fail(reason, errno);
}

void close(File& file) {
    if (file.open()) {
        recordCall("close");
        ::close(fdOf(file));
    }
    file = File{};
}

bool replace(const std::string& from, const std::string& to, std::string& reason) {
    recordCall("replace " + from + " " + to);
    return ::rename(from.c_str(), to.c_str()) == 0 || fail(reason, errno);
}

void remove(const std::string& name) {
    recordCall("remove " + name);
    ::unlink(name.c_str());
}

bool isRegularFile(const std::string& name) {
    struct stat st {};
    // lstat looks at the name itself, so a link to a regular file gives false.
    return ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// What stands at the name when it is no regular file, as the reason says it.
std::string kindOf(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return reasonOf(Failure::IsDirectory);
    if (S_ISLNK(st.st_mode)) return reasonOf(Failure::IsLink);
    return reasonOf(Failure::NotRegular);
}

}  // namespace

LockOpened openLockFile(const std::string& name, File& file, bool& writable, std::string& reason) {
    // Never through a link (O_NOFOLLOW), and never anything but a regular
    // file: the note written into the lock file would empty what it stands for.
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | flags, 0644);
    writable = fd >= 0;
    const int firstError = errno;
    // An existing lock file in a directory we may not write locks as well read-only.
    if (fd < 0) fd = ::open(name.c_str(), O_RDONLY | flags);
    struct stat st {};
    if (fd < 0) {
        // A link (O_NOFOLLOW ends at it) or something else that is no file.
        if (::lstat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            reason = kindOf(st);
            return LockOpened::NotAFile;
        }
        // The first cause: a folder that takes no new file says "Permission
        // denied", not the read-only open's "No such file or directory".
        reason = std::strerror(firstError);
        return LockOpened::Failed;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = kindOf(st);
        ::close(fd);
        return LockOpened::NotAFile;
    }
    file = fileOf(fd);
    return LockOpened::Yes;
}

bool folderTakesNewFiles(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

Locked lockExclusively(File file, std::string& reason) {
    // flock ties the lock to this open file, so opening the lock file again in the same process
    // also finds it busy, and closing the File releases it.
    if (::flock(fdOf(file), LOCK_EX | LOCK_NB) == 0) return Locked::Yes;
    const int error = errno;
    if (error == EWOULDBLOCK) return Locked::Busy;
    reason = std::strerror(error);
    return Locked::Failed;
}

bool writeNote(File file, std::string_view text, std::string& reason) {
    recordCall("note " + std::string(text));
    // The new text over the old, then the old one's rest cut off: a note ends
    // at its line end, so a kill between the two leaves the new one readable.
    if (!text.empty()) {
        const ssize_t n = ::pwrite(fdOf(file), text.data(), text.size(), 0);
        if (n < 0) return fail(reason, errno);
        if (static_cast<std::size_t>(n) != text.size()) return fail(reason, ENOSPC);
    }
    return ::ftruncate(fdOf(file), static_cast<off_t>(text.size())) == 0 || fail(reason, errno);
}

std::string readNote(File file) {
    char buffer[4096];
    // Reads at offset 0 whatever the file position, at most 4096 bytes; a failure and an empty
    // note both give an empty string.
    const ssize_t n = ::pread(fdOf(file), buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

std::string fullPath(const std::string& name) {
    char cwd[4096];
    return (::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string(".")) + "/" + name;
}

}  // namespace sys

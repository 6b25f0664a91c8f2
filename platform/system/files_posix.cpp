// The file calls of the POSIX systems: open, read, mkstemp, write, fsync,
// rename, flock.
#include "platform/system/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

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
    case Failure::NotRegular: return "Not a regular file";
    case Failure::TooLarge: return std::strerror(EFBIG);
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

bool createTemporary(const std::string& name, const std::string& replacing, File& file, std::string& temporary,
                     std::string& reason) {
    // mkstemp writes the chosen letters over the X's, so afterwards the pattern holds the real
    // name.
    std::string pattern = name + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return fail(reason, errno);
    struct stat old {};
    // mkstemp creates the file with mode 0600, so the mode is set explicitly: replacing a 0640
    // file gives 0640, a new file gets 0644.
    const bool replaces = ::stat(replacing.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    ::fchmod(fd, replaces ? (old.st_mode & 07777) : 0644);
    file = fileOf(fd);
    temporary = pattern;
    return true;
}

bool writeAll(File file, std::string_view bytes, std::string& reason) {
    std::size_t done = 0;
    // write may take only a part: of 10 bytes with 6 taken, the next round sends the 4 from offset
    // 6.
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

bool flushToDisk(File file, std::string& reason) { return ::fsync(fdOf(file)) == 0 || fail(reason, errno); }

bool close(File& file, std::string& reason) {
    const int fd = fdOf(file);
    // Cleared before the result is known, so even after a failed close the descriptor is not
    // closed a second time.
    file = File{};
    return ::close(fd) == 0 || fail(reason, errno);
}

void close(File& file) {
    // Does nothing on a closed File, so it may follow the other close.
    if (file.open()) ::close(fdOf(file));
    file = File{};
}

bool replace(const std::string& from, const std::string& to, std::string& reason) {
    // rename works within one file system only, which is why the temporary file is made beside its
    // target.
    return ::rename(from.c_str(), to.c_str()) == 0 || fail(reason, errno);
}

void remove(const std::string& name) { ::unlink(name.c_str()); }

bool isRegularFile(const std::string& name) {
    struct stat st {};
    // lstat looks at the name itself, so a link to a regular file gives false.
    return ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool openLockFile(const std::string& name, File& file, bool& writable, std::string& reason) {
    // Never through a link, and never anything but a regular file: the note
    // written into the lock file would empty what it stands for.
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | flags, 0644);
    // Records the first attempt only; the second open below can succeed without making the file
    // writable.
    writable = fd >= 0;
    // An existing lock file in a directory we may not write locks as well read-only.
    if (fd < 0 && errno != ELOOP) fd = ::open(name.c_str(), O_RDONLY | flags);
    if (fd < 0) return fail(reason, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason = reasonOf(Failure::NotRegular);
        return false;
    }
    file = fileOf(fd);
    return true;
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

// Emptying first keeps the tail of a longer old note from surviving; an empty text just clears it.
void writeNote(File file, std::string_view text) {
    // Unnoted, a leftover of a kill stays: nothing is lost.
    if (::ftruncate(fdOf(file), 0) != 0) return;
    if (!text.empty() && ::pwrite(fdOf(file), text.data(), text.size(), 0) < 0) return;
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

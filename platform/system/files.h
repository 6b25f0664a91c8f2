// The few system calls that files need, one set for each operating system
// (files_posix.cpp, files_win32.cpp). The rules of reading and writing the
// game's files (limits, the temporary file, flush and rename, the lock and its
// note, the faults the tests inject) are written once above this, in
// platform/datafiles.cpp and platform/whole_file.cpp.
//
// Every call that can fail says why in `reason`, in the words of the C library
// of the POSIX systems ("Permission denied"), so that a message reads alike on
// every system.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

// An open file; a default one is closed.
struct File {
    std::intptr_t handle = -1;
    bool open() const { return handle != -1; }
};

// Failures the file layer names itself (a fault a test injects, a loop of
// links, a file it will not replace), in the same words as the system's own.
enum class Failure {
    NoPermission, DiskFull, InputOutput, CrossDevice, LinkLoop, IsDirectory, IsLink, NotRegular, TooLarge, Exists
};
std::string reasonOf(Failure failure);

// ---- reading ----

enum class Opened { Yes, Missing, Unreadable };
// Opens a file for reading. Missing: there is nothing of that name.
// Unreadable: something is there but cannot be read (no permission, a
// directory, a device, a pipe: only a regular file, or a link to one, is
// data). Never blocks, also on a pipe with no writer.
Opened openForReading(const std::string& name, File& file, std::string& reason);
// Reads up to `size` bytes; 0 at the end of the file; -1 on failure.
long long readSome(File file, char* buffer, std::size_t size, std::string& reason);

// ---- writing ----

// Where a name that is a symbolic link leads, link after link; the name itself
// when it is no link or does not exist. False for a loop of links.
bool finalTarget(const std::string& name, std::string& target);
// What stands at the name a write would replace: nothing, a regular file that
// may be replaced, one that may not (no write permission at all: the player
// protected it, which holds for every user; or none for this user), a
// directory, or anything else (a device, a pipe).
enum class Standing { Nothing, Replaceable, Protected, Directory, Other };
Standing standing(const std::string& target);
// Makes a new file NAME.XXXXXX (six letters or digits) beside `name`, open
// for writing; its name in `temporary`. A file that replaces `replacing`
// keeps that file's permission bits; a new one is readable by all.
// `beforeMaking`, when given, hears each name before a file of that name is
// made (the lock's note: so there is never a moment when a file of ours
// stands unnoted); when it fails, no file is made and its reason is the
// write's. A name where a regular file stands already (one that the start
// after a kill would take for ours) is never handed to it. Written once for
// every system (files_common.cpp) over makeNew.
using BeforeMaking = bool (*)(const std::string& temporary, std::string& reason);
bool createTemporary(const std::string& name, const std::string& replacing, File& file, std::string& temporary,
                     std::string& reason, BeforeMaking beforeMaking = nullptr);
// NAME.XXXXXX with six letters and digits drawn afresh each time.
std::string temporaryName(const std::string& name);
// Makes the file `name`, which must not exist yet, open for writing, with the
// permission bits of `replacing` (when that is a regular file) or readable by
// all. Exists: something of that name is there already.
enum class Made { Yes, Exists, Failed };
Made makeNew(const std::string& name, const std::string& replacing, File& file, std::string& reason);
bool writeAll(File file, std::string_view bytes, std::string& reason);
// Flushes what was written to the disk.
bool flushToDisk(File file, std::string& reason);
bool close(File& file, std::string& reason);
void close(File& file);
// Puts `from` in place of `to` in one step: either the old file stays or the
// new one is there.
bool replace(const std::string& from, const std::string& to, std::string& reason);
void remove(const std::string& name);
// A regular file, not a link, a directory or anything else.
bool isRegularFile(const std::string& name);

// ---- the lock of a data set ----

// Opens (or makes) the lock file for reading and writing, or else an existing
// one for reading alone (writable false). NotAFile: what stands at the name is
// no regular file (a directory, a pipe, a device, or a symbolic link, which is
// never followed: the note written into the lock file would empty what it
// leads to); reason says which. Failed: it could not be opened or made; reason
// gives the first cause (a folder that takes no new file: "Permission denied").
enum class LockOpened { Yes, NotAFile, Failed };
LockOpened openLockFile(const std::string& name, File& file, bool& writable, std::string& reason);
// Whether a new file can be made in the folder the name lies in (false for a
// folder the player may not write and for a read-only disk).
bool folderTakesNewFiles(const std::string& name);
enum class Locked { Yes, Busy, Failed };
// Takes the lock without waiting; the system lets it go when the process
// ends, however it ends.
Locked lockExclusively(File file, std::string& reason);
// The lock file's note: its text replaced (never emptied on the way, so that
// a kill in the middle leaves the old note or the new one), or read.
bool writeNote(File file, std::string_view text, std::string& reason);
std::string readNote(File file);
// The name with the directory it lies in.
std::string fullPath(const std::string& name);

// ---- the record of the calls, for the tests ----

// While a record is given, every call above that makes, writes, flushes to
// disk, closes, replaces or removes a file, and every note of the lock, adds
// one line to it as the call is made: "make NAME", "write N" (bytes), "flush",
// "close", "replace FROM TO", "remove NAME", "note TEXT". The order that a
// save keeps is tested on it. nullptr ends the record.
void recordCalls(std::vector<std::string>* record);
// For the system files: adds the line when a record is on.
void recordCall(const std::string& line);

}  // namespace sys

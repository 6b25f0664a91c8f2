// Whole files read and written over the system's calls.
#include "platform/whole_file.h"

#include <algorithm>

#include "platform/system/files.h"

// Reading collects a file in a local string and hands it over unless a read failed; writing fills
// a temporary file and swaps it in only after each earlier step succeeded. Both report failures
// through reason.
WholeRead readWholeFile(const std::string& path, std::string& bytes, std::size_t limit, std::string& reason) {
    sys::File file;
    switch (sys::openForReading(path, file, reason)) {
    case sys::Opened::Missing: return WholeRead::Missing;
    case sys::Opened::Unreadable: return WholeRead::Unreadable;
    case sys::Opened::Yes: break;
    }
    std::string read;
    char buffer[65536];
    // One byte past the limit tells a file of exactly `limit` bytes from a longer one.
    WholeRead status = WholeRead::Read;
    for (;;) {
        // With a limit of 10 and 10 bytes read, this asks for 1 more: none means the file fits,
        // one makes it TooLong. It never asks for 0, so a result of 0 is the end of the file.
        const std::size_t want = std::min(sizeof buffer, limit + 1 - read.size());
        const long long n = sys::readSome(file, buffer, want, reason);
        if (n < 0) {
            status = WholeRead::Unreadable;
            break;
        }
        if (n == 0) break;
        read.append(buffer, static_cast<std::size_t>(n));
        if (read.size() > limit) {
            read.resize(limit);
            status = WholeRead::TooLong;
            break;
        }
    }
    sys::close(file);
    if (status != WholeRead::Unreadable) bytes = std::move(read);
    return status;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& reason) {
    std::string target;
    if (!sys::finalTarget(path, target)) {
        reason = sys::reasonOf(sys::Failure::LinkLoop);
        return false;
    }
    sys::File file;
    std::string temp;
    if (!sys::createTemporary(target, target, file, temp, reason)) return false;
    const bool written = sys::writeAll(file, bytes, reason) && sys::flushToDisk(file, reason);
    // Closed even after a failed write, and before the replacement.
    const bool closed = sys::close(file, reason);
    if (written && closed && sys::replace(temp, target, reason)) return true;
    sys::remove(temp);
    return false;
}

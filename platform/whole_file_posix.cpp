// Whole files replaced with fsync and rename.
#include "platform/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The bytes go to a uniquely named temporary file, which is synced, closed and then renamed over
// the path; the first error skips the remaining work except closing and removing that file.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& reason) {
    // Being beside the target keeps the rename within one directory; mkstemp fills in the X's in
    // place.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0644);
    int failure = 0;  // the errno of the first step that failed
    std::size_t done = 0;
    while (!failure && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A short write continues from done; an interrupted one is retried.
        if (n >= 0) done += static_cast<std::size_t>(n);
        else if (errno != EINTR) failure = errno;
    }
    if (!failure && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && !failure) failure = errno;
    if (!failure && ::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
    if (failure) {
        reason = std::strerror(failure);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// Data files in the current directory. A write goes to a temporary file in the
// same directory, is flushed to disk and then renamed over the old file, so a
// crash, a full disk or the STOP key never leaves a half-written file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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
    for (;;) ::pause();
}

void dropTemp() {
    if (w.fd >= 0) ::close(w.fd);
    if (!w.tempName.empty()) ::unlink(w.tempName.c_str());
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

bool readWholeFile(const std::string& name, std::string& bytes) {
    checkPoint();
    charge(cost::FILE_OPERATION);
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    bytes = ss.str();
    return true;
}

void createFile(const std::string& name) {
    checkPoint();
    charge(cost::FILE_OPERATION);
    if (w.open) dropTemp();
    w.open = true;
    w.name = name;
    std::string pattern = name + ".XXXXXX";
    int fd = faultAt(FileFaultStep::Create) ? (errno = EACCES, -1) : ::mkstemp(pattern.data());
    if (fd < 0) failWrite(reasonOf(errno));
    w.fd = fd;
    w.tempName = pattern;
    ::fchmod(fd, 0644);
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
    if (::rename(w.tempName.c_str(), w.name.c_str()) != 0) failWrite(reasonOf(errno));
    const std::string name = w.name;
    w = OpenWrite{};
    host().fileWritten(name);
}

void abandonOpenFile() {
    if (w.open) dropTemp();
}

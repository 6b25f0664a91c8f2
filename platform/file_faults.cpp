// The tests' faults and pauses of a write, and the report of a failed one:
// the same for every file layer.
#include "platform/file_faults.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/sjis.h"

namespace {

FileFaultStep faultStep = FileFaultStep::None;
int faultPasses = 0;
std::string pauseName;
FileFaultStep pauseStep = FileFaultStep::None;

}  // namespace

void injectFileFault(FileFaultStep step, int passes) {
    faultStep = step;
    faultPasses = passes;
}

void pauseFileWrite(const std::string& name, FileFaultStep step) {
    pauseName = name;
    pauseStep = step;
}

void resetFileFaults() {
    faultStep = FileFaultStep::None;
    faultPasses = 0;
    pauseStep = FileFaultStep::None;
}

bool fileFaultAt(FileFaultStep step) {
    if (faultStep != step) return false;
    if (faultPasses > 0) {
        --faultPasses;
        return false;
    }
    faultStep = FileFaultStep::None;
    return true;
}

bool writeWillPauseAt(FileFaultStep step, const std::string& name) { return pauseStep == step && pauseName == name; }

void pauseWriteIfAt(FileFaultStep step, const std::string& name) {
    if (!writeWillPauseAt(step, name)) return;
    pauseStep = FileFaultStep::None;
    static const char* const names[] = {"none", "create", "write", "flush", "rename"};
    std::cerr << "nemotas: write of " << name << " paused at " << names[static_cast<int>(step)] << std::endl;
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

void failWrite(const std::string& name, const std::string& reason, void (*dropTemporary)()) {
    // The message is printed while the file still counts as open, so that the
    // check points of the printing do not act on a STOP press or a close of the
    // window held back by the write: the program ends here, with this message.
    // It gets the screen to itself, white on black from the top-left corner,
    // so that no frame, panel or picture beneath hides a part of it.
    const std::string message = utf8ToSjis("ファイルに書き込めません: ") + name + " (" + reason + ")";
    clearScreen();
    setTextColour(7);
    locateText(1, 1);
    printText(message, true);
    dropTemporary();
    std::cerr << sjisToUtf8(message) << std::endl;
    host().holdMessage();
    throw ProgramEnd{2};
}

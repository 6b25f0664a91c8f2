// The tests' faults and pauses of a write.
#include "platform/file_faults.h"

#include <chrono>
#include <thread>

#include "platform/error_line.h"

namespace {

// Holds at most one armed fault and one armed pause, which a write asks about step by step; each
// disarms itself when it strikes.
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
    // With passes = 2 the first two visits to the step count down 2, 1, 0 and go through, and the
    // third one fails.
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
    // Indexed by the enum's value, so the order here must stay that of FileFaultStep.
    static const char* const names[] = {"none", "create", "write", "flush", "rename"};
    errorLine({"nemotas: write of ", name, " paused at ", names[static_cast<int>(step)]});
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

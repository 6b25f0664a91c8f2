// A fresh machine, for the tests and the runner: every part of it reset.
#include "platform/internal.h"
#include "platform/machine.h"

void resetMachine() {
    resetMachineState();
    resetGraphics();
    resetText();
    resetDataFiles();
}

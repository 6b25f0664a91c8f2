// The program's entry point, shared by the desktop and the headless executable.
#include <iostream>
#include <string>

#include "files/files.h"
#include "flow/flow.h"
#include "flow/state_dump.h"
#include "platform/host.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
    std::string commandLine;
    int status = 0;
    Host* h = makeHost(argc, argv, commandLine, status);
    if (!h) return status;
    setHost(h);
    setStateDump(gameStateJson);
    try {
        try {
            startUp(commandLine);
            keyWaitLoop();
        } catch (const CloseRequest&) {
            // Closing the window acts like the Q key: the best scores are kept.
            saveScoreFile();
            clearScreen();
        }
    } catch (const ProgramEnd& end) {
        status = end.status;
    } catch (const CloseRequest&) {
        status = 0;
    } catch (const std::exception& e) {
        std::cerr << "nemotas: " << e.what() << std::endl;
        status = 4;
    }
    h->finish(status);
    setHost(nullptr);
    delete h;
    return status;
}

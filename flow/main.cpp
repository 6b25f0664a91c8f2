// The program's entry point, shared by the desktop and the headless executable.
#include <string>

#include "files/files.h"
#include "flow/flow.h"
#include "flow/hint.h"
#if defined(NEMOTAS_SOLVES_HINTS)
#include "flow/solving/hint_solver.h"
#endif
#include "flow/state_dump.h"
#include "platform/error_line.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "screen/geometry.h"

int main(int argc, char** argv) {
    std::string commandLine;
    int status = 0;
    Host* h = makeHost(argc, argv, commandLine, status);
    if (!h) return status;
    setHost(h);
    setStateDump(gameStateJson);
    setBoardCodeWriter(boardCodeInPlay);
    setHostLineArea({PANEL_GAP.x, PANEL_GAP.y, PANEL_GAP.dx + 1, PANEL_GAP.dy + 1});
    setCloseKeeper([] { keepForClose(); });
#if defined(NEMOTAS_SOLVES_HINTS)
    setHintTasks(solvingHintTask);
#else
    setHintTasks(gameHintTask);
#endif
    try {
        try {
            startUp(commandLine);
            keyWaitLoop();
        } catch (const CloseRequest&) {
            // Closing the window acts like the Q key: the best scores are kept
            // (or, the window gone, said on standard error that they were not),
            // with a clear under way and its procedure file.
            keepForClose();
            clearScreen();
        }
    } catch (const ProgramEnd& end) {
        status = end.status;
    } catch (const CloseRequest&) {
        status = 0;
    } catch (const std::exception& e) {
        errorLine({"nemotas: unexpected error: ", e.what()});
        status = 5;
    } catch (...) {
        errorLine({"nemotas: unexpected error"});
        status = 5;
    }
    // A file the game could not write, and did not write later, is data lost.
    if (status == 0 && writeLost()) status = 2;
    h->finish(status);
    setHost(nullptr);
    delete h;
    return status;
}

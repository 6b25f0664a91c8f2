// Fuzz target: any bytes as the procedure file of stage 1, loaded and replayed
// by the L key on a small fixed stage table. A Q in the file ends the program
// as the key does; every other byte goes through the dispatcher. The board
// invariants and the move log's bounds hold afterwards.
#include "files/files.h"
#include "flow/flow.h"
#include "platform/machine.h"
#include "flow/flow.h"
#include "screen/screen.h"
#include "screen/sprites.h"
#include "screen/screen.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enterScratchDirectory();
    fuzz::freshGame();
    fuzz::useSmallStageTable();
    fuzz::writeFile("ZUBA01.TJN", std::string(reinterpret_cast<const char*>(data), size));
    setUpStage("1");
    showNewBoard();
    // Keys for any wait the replay meets (the message of a missing file).
    for (int n = 0; n < 4; ++n) pressKey("x");
    bool ended = false;
    try {
        dispatchKey("L");
    } catch (const ProgramEnd& end) {
        FUZZ_CHECK(end.status == 0, "the Q key of a replay ends with status 0");
        ended = true;
    }
    FUZZ_CHECK(!replayInProgress(), "the replay is over");
    if (!ended) fuzz::checkBoard();
    FUZZ_CHECK(game.puzzle.moveLog.writeIndex >= 1 && game.puzzle.moveLog.writeIndex <= LOG_CAPACITY, "log index 1..2000");
    for (const std::string& e : game.puzzle.moveLog.entries) FUZZ_CHECK(e.size() <= 1, "log entries of one character");
    FUZZ_CHECK(game.puzzle.moveLog.entries[LOG_CAPACITY + 1].empty(), "entry 2001 is never written");
    FUZZ_CHECK(game.puzzle.moveCount >= 0, "a move count never below 0");
    return 0;
}

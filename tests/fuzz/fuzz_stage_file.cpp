// Fuzz target: any bytes as ZUBA.STG, loaded as start-up loads it, then every
// stage set up and drawn, every move the rule allows tried on each, and a few
// keys played on the last: the board invariants hold throughout.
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
    fuzz::writeFile("ZUBA.STG", std::string(reinterpret_cast<const char*>(data), size));
    try {
        loadStageFile();
    } catch (const ProgramEnd&) {
        FUZZ_CHECK(false, "a stage file that exists is always taken");
    }
    for (const char* key : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}) {
        setUpStage(key);
        showNewBoard();
        fuzz::checkBoard();
        fuzz::checkEveryMove();
    }
    // Played as the keys do it, on the last stage set up.
    const std::string up("\0H", 2), right("\0M", 2), down("\0P", 2), left("\0K", 2);
    for (const std::string& key : {std::string(" "), up, left, std::string("\r"), down, right}) {
        dispatchKey(key);
        fuzz::checkBoard();
    }
    return 0;
}

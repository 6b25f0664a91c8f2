// Fuzz target: any bytes as a stage file, read as the game reads it; every
// stage placed on the board, every move the rule allows tried on each, and a
// few keys played on it: the board invariants hold throughout. The table
// written as a stage file reads back the same (unless a name holds a double
// quote, which the written file cannot).
#include "files/formats/stage_format.h"
#include "rules/puzzle.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const StageFileRead read = readStageFile(bytes);
    FUZZ_CHECK(read.end <= bytes.size(), "the reading stays inside the file");
    FUZZ_CHECK(read.itemsRead >= 0 && read.itemsRead <= STAGE_FILE_ITEMS, "at most 370 items");
    const std::string up("\0H", 2), right("\0M", 2), down("\0P", 2), left("\0K", 2);
    for (int s = 1; s <= STAGE_COUNT; ++s) {
        Puzzle p;
        placeWalls(p);
        placeStage(p, read.table.codes[s]);
        startBoard(p);
        settleAfterKey(p);
        fuzz::checkPuzzle(p);
        fuzz::checkEveryMove(p);
        for (const std::string& key : {std::string(" "), up, left, std::string("\r"), down, right}) {
            applyKey(p, key);
            fuzz::checkPuzzle(p);
        }
    }
    // Names with a double quote cannot be written back in quotes.
    for (int s = 1; s <= STAGE_COUNT; ++s)
        if (read.table.names[s].find('"') != std::string::npos) return 0;
    const StageFileRead again = readStageFile(stageFileBytes(read.table));
    FUZZ_CHECK(again.complete(), "a written stage file is whole");
    for (int s = 1; s <= STAGE_COUNT; ++s) {
        FUZZ_CHECK(again.table.names[s] == read.table.names[s], "the names read back the same");
        FUZZ_CHECK(again.table.codes[s] == read.table.codes[s], "the codes read back the same");
    }
    return 0;
}

// Fuzz target: any bytes as ZUBA.SCR. A refused file ends the program with
// status 1; an accepted one draws its table, and whatever the game accepted
// it writes back so that the next start accepts it with the same table (hand-
// made fractions, long counts, dates with commas or line ends included), and
// that file written again is the same file.
#include <cmath>

#include "files/files.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "rules/game_state.h"
#include "screen/screen.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string savedBytes() {
    std::string bytes;
    FUZZ_CHECK(readDataFile("ZUBA.SCR", bytes, std::size_t{1} << 20).status == ReadStatus::Read, "the saved file reads");
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::enterScratchDirectory();
    fuzz::freshGame();
    fuzz::writeFile("ZUBA.SCR", std::string(reinterpret_cast<const char*>(data), size));
    try {
        loadScoreFile();
    } catch (const ProgramEnd& end) {
        FUZZ_CHECK(end.status == 1, "a refused score file ends with status 1");
        return 0;
    }
    drawBestScoreTable();
    const BestScores loaded = game.bestScores;
    saveScoreFile();
    const std::string saved = savedBytes();
    game.bestScores = BestScores{};
    try {
        loadScoreFile();
    } catch (const ProgramEnd&) {
        FUZZ_CHECK(false, "the game's own score file is taken");
    }
    for (int n = 1; n <= STAGES; ++n) {
        FUZZ_CHECK(game.bestScores.bestMoves[n] == loaded.bestMoves[n], "move counts come back the same");
        FUZZ_CHECK(game.bestScores.bestDate[n] == loaded.bestDate[n], "dates come back the same");
    }
    saveScoreFile();
    FUZZ_CHECK(savedBytes() == saved, "the table saved again is the same file");
    return 0;
}

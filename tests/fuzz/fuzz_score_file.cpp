// Fuzz target: any bytes as ZUBA.SCR. A refused file ends the program with
// status 1; an accepted one draws its table, and when its values are ones the
// game itself could have written (whole move counts of at most four
// characters, plain dates) the game's own save of them loads back the same.
#include <cmath>

#include "files/files.h"
#include "platform/machine.h"
#include "rules/game_state.h"
#include "screen/screen.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool plainDate(const std::string& d) {
    if (d.find_first_of(",\r") != std::string::npos) return false;
    if (!d.empty() && (d.front() == '"' || d.front() == ' ' || d.back() == ' ')) return false;
    return true;
}

bool writable(const BestScores& b) {
    for (int n = 1; n <= STAGES; ++n) {
        const double m = b.bestMoves[n];
        if (m != std::floor(m) || m < -999 || m > 9999) return false;
        if (!plainDate(b.bestDate[n])) return false;
    }
    return true;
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
    if (!writable(game.bestScores)) return 0;
    const BestScores loaded = game.bestScores;
    saveScoreFile();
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
    return 0;
}

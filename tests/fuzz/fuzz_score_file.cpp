// Fuzz target: any bytes as a score file. Whatever the reader accepts is
// written back so that it is accepted again with the same scores (hand-made
// fractions, long counts, dates with commas or line ends included), that file
// written again is the same file, and the table of such scores draws.
#include "files/formats/score_format.h"
#include "platform/machine.h"
#include "rules/game_state.h"
#include "screen/screen.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const ScoreFileRead read = readScoreFile(bytes, BestScores{});
    FUZZ_CHECK(read.end <= bytes.size(), "the reading stays inside the file");
    FUZZ_CHECK(read.itemsRead >= 0 && read.itemsRead <= SCORE_FILE_ITEMS, "at most 21 items");
    FUZZ_CHECK(read.accepted == (read.storedCheck == read.computedCheck), "accepted exactly when the check matches");
    if (!read.accepted) {
        FUZZ_CHECK(!read.reason.empty(), "a refusal says why");
        return 0;
    }
    const std::string saved = scoreFileBytes(read.scores);
    const ScoreFileRead again = readScoreFile(saved, BestScores{});
    FUZZ_CHECK(again.accepted, "the game's own score file is taken");
    FUZZ_CHECK(!endsBeforeFirstBest(saved), "the game's own score file holds its scores");
    FUZZ_CHECK(again.itemsRead == SCORE_FILE_ITEMS, "every item of the game's own file is read");
    for (int n = 1; n <= STAGE_COUNT; ++n) {
        FUZZ_CHECK(again.scores.bestMoves[n] == read.scores.bestMoves[n], "move counts come back the same");
        FUZZ_CHECK(again.scores.bestDate[n] == read.scores.bestDate[n], "dates come back the same");
    }
    FUZZ_CHECK(scoreFileBytes(again.scores) == saved, "the table saved again is the same file");
    fuzz::freshGame();
    game.bestScores = read.scores;
    drawBestScoreTable();
    return 0;
}

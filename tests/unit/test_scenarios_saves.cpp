// Whole-game runs around saves that fail and reads that must not take a part
// for the whole: a failed save lets the game go on and a later Q try again;
// a file cut at its reader's limit is refused; a start that ends at a loader
// leaves no lock file; an unexpected error has a status of its own. And two
// rules of the key-wait loop and the replay that lose keys or a log when
// broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/headless_run.h"

using namespace testrun;

namespace {

constexpr const char* CLOCK = "--clock 2026-12-20T10:00:00";

// Stage 1 clears with one move: colour 1 at (3,4) and (6,4), goals (4,4) and
// (5,4); RIGHT brings both home.
class Saves : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        useShippedSprites();
        useStages({colourOneStage(34, 64, 44, 54)});
    }
    int lines(const std::string& name) const {
        const std::string s = readFile(name);
        return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
    }
};

// The procedure file of a new best cannot be written (a directory stands in
// its place): the game says so and goes on, and Q keeps the run's best.
TEST_F(Saves, AReplayThatCannotBeWrittenLosesNoBest) {
    std::filesystem::create_directory(dir / "ZUBA01.TJN");
    const Result r = run("RIGHT text:message.txt SPACE SPACE q\n", CLOCK);
    EXPECT_EQ(r.status, 2) << r.err;  // the replay was lost
    EXPECT_NE(scorePanelText(readFile("message.txt")).find("ZUBA01.TJN (Is a directory)"), std::string::npos)
        << readFile("message.txt");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "ZUBA01.TJN"));
    EXPECT_EQ(readFile("ZUBA.SCR").substr(0, 16), "   1,2026-12-20:") << readFile("ZUBA.SCR");
}

// Q on a full disk: the old file stays, the game says so and goes on, and Q
// again, once there is room, saves the scores; nothing is lost in the end.
TEST_F(Saves, QAgainAfterAFailedSaveWritesTheScores) {
    ASSERT_EQ(run("RIGHT SPACE q\n", CLOCK).status, 0);
    const std::string old = readFile("ZUBA.SCR");
    std::filesystem::remove(dir / "ZUBA01.TJN");
    const Result r = run("2 q text:message.txt SPACE state:on.json q\n", "--fail-write write");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("cannot write ZUBA.SCR (No space left on device)"), std::string::npos) << r.err;
    EXPECT_NE(textRow(readFile("message.txt"), 14).find("ファイルに書き込めません:"), std::string::npos)
        << readFile("message.txt");
    EXPECT_TRUE(exists("on.json")) << "the game ended at the failed save";
    EXPECT_EQ(stateNumber(readFile("on.json"), "stageNumber"), 2);
    EXPECT_EQ(readFile("ZUBA.SCR"), old);  // the same scores, written again
    EXPECT_EQ(lines("ZUBA.SCR"), 11);
}

// A text data file longer than its reader reads is refused unless its last
// item came before the cut: a valid file behind megabytes of blanks would
// otherwise be taken as a file of zeros (and saved so at Q).
struct CutCase {
    const char* what;
    const char* name;
    bool blanksInFront;  // else behind its items
    int status;
};

class CutFiles : public Saves, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutFiles, AreRefusedUnlessWholeBeforeTheCut) {
    const CutCase& c = GetParam();
    ASSERT_EQ(run("RIGHT SPACE q\n", CLOCK).status, 0);
    const std::string whole = readFile(c.name);
    const std::string blanks(2 << 20, ' ');
    writeFile(c.name, c.blanksInFront ? blanks + whole : whole + blanks);
    const std::string before = readFile(c.name);
    const Result r = run("state:s.json q\n");
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 1) {
        const std::string message = std::string("ファイルを読めません: ") + c.name + " (File too large)";
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_EQ(readFile(c.name), before);
    } else {
        EXPECT_EQ(stateNumbers(readFile("s.json"), "bestMoves").at(0), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, CutFiles,
                         ::testing::Values(CutCase{"score file behind blanks", "ZUBA.SCR", true, 1},
                                           CutCase{"stage file behind blanks", "ZUBA.STG", true, 1},
                                           CutCase{"score file with blanks after it", "ZUBA.SCR", false, 0},
                                           CutCase{"stage file with blanks after it", "ZUBA.STG", false, 0}),
                         NamedByWhat());

// The lock is taken once the data files are loaded: a start that ends at a
// loader leaves no lock file behind.
struct LoaderEnd {
    const char* what;
    const char* removed;
    const char* commandLine;
    const char* lockFile;
};

class StartEndingAtALoader : public Saves, public ::testing::WithParamInterface<LoaderEnd> {};

TEST_P(StartEndingAtALoader, LeavesNoLockFile) {
    const LoaderEnd& c = GetParam();
    std::filesystem::remove(dir / c.removed);
    const Result r = run("q\n", c.commandLine);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(exists(c.lockFile));
    EXPECT_FALSE(exists("ZUBA.SCR"));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, StartEndingAtALoader,
                         ::testing::Values(LoaderEnd{"no sprite file", "ZUBA.CHR", "", "ZUBA.LCK"},
                                           LoaderEnd{"data set b without its stage file", "ZUBA_B.STG", "-- b",
                                                     "ZUBA_B.LCK"}),
                         NamedByWhat());

TEST_F(Saves, AnUnexpectedErrorEndsWithStatusFiveAndWritesNothing) {
    const Result r = run("RIGHT SPACE q\n", "--unexpected-error-at 3000");
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.err.find("nemotas: unexpected error: a test's unexpected error"), std::string::npos) << r.err;
    EXPECT_FALSE(exists("ZUBA.SCR"));
}

// Keys typed while the game is busy with a key (the slide of a move, the
// celebration of a clear, the start banner) are all dropped when it next
// waits for one: none is dispatched. Three keys are typed each time, so that
// dropping only the first would let the others through.
struct BusyCase {
    const char* what;
    const char* script;
    long long moves;         // on the board after it
    const char* log;
};

class KeysTypedWhileBusy : public Saves, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(KeysTypedWhileBusy, AreAllDropped) {
    const BusyCase& c = GetParam();
    const Result r = run(c.script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(stateNumber(readFile("s.json"), "moveCount"), c.moves);
    EXPECT_EQ(stateString(readFile("s.json"), "moveLog"), c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, KeysTypedWhileBusy,
    ::testing::Values(
        // The slide of LEFT takes 48 puts; the keys typed during it would
        // move colour 1 on and select its other piece.
        BusyCase{"during a slide", "LEFT steps:40 LEFT steps:5 DOWN steps:5 RETURN idle:5 state:s.json\n", 1, "K"},
        // The clear's own wait takes the first; the other two must go.
        BusyCase{"during the clear", "RIGHT steps:2000 LEFT steps:5 LEFT steps:5 LEFT idle:5 state:s.json\n", 0, ""},
        BusyCase{"during the start banner", "steps:3 LEFT steps:3 LEFT steps:3 LEFT idle:5 state:s.json\n", 0, ""}),
    NamedByWhat());

// The log wraps during a replay: after 2000 logged keys the log goes on at
// entry 1, so L replays without setting the stage up again, over the file's
// 1999 keys and the log's own 2000th. The replay logs 2000 keys again and
// wraps; all of them are kept, and the clear it makes saves them all.
TEST_F(Saves, ALogThatWrapsDuringAReplayKeepsEveryEntry) {
    // 1998 Returns leave colour 1, piece 1 selected; M (right) clears.
    writeFile("ZUBA01.TJN", std::string(1998, '\r') + "M");
    std::string script;
    for (int n = 0; n < 2000; ++n) script += "RETURN ";
    script += "state:wrapped.json L state:replayed.json SPACE\n";
    const Result r = run(script, CLOCK);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(stateNumber(readFile("wrapped.json"), "writeIndex"), 1);
    EXPECT_EQ(stateNumber(readFile("replayed.json"), "moveCount"), 1);
    EXPECT_EQ(stateNumbers(readFile("replayed.json"), "bestMoves").at(0), 1);
    const std::string saved = readFile("ZUBA01.TJN");
    EXPECT_EQ(saved.size(), 2000u);
    EXPECT_EQ(saved, std::string(1998, '\r') + "M\r");
}

}  // namespace

// Whole-game runs around the files: stage clears and new bests, the score file
// and its check value, procedure files and replays, the help overlay, STOP,
// and writes that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include "tests/support/headless_run.h"
#include "tests/support/case_name.h"

using namespace testrun;

namespace {

// With the start of the clock fixed, the dates that reach the score file can be compared. Seconds
// still run on during a game, so the tests compare a date only as far as its minutes or the tens
// of its seconds.
constexpr const char* CLOCK = "--clock 2026-12-20T10:00:00";

// A whole file's bytes; empty when there is none.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Stage 1 clears with one move: colour 1 at (3,4) and (6,4), goals (4,4) and
// (5,4); RIGHT (or Return then LEFT) brings both home.
class Files : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        useShippedSprites();
        useStages({colourOneStage(34, 64, 44, 54)});
    }
    // Runs the game as the player in this directory made read-only (root
    // writes into read-only directories: the player does not), with its
    // standard error and final text plane in a folder of the player's inside
    // it, which the directory's bits do not protect (the directory around
    // the scratch directory may be one the player cannot write). The status
    // is the game's only when the shell got as far as starting it: it could
    // enter the directory (else 125) and make the messages' file; else -1.
    Result runInReadOnlyDirectory(const std::string& script) {
        writeFile("keys.txt", script);
        const std::filesystem::path messages = dir / "messages";
        std::filesystem::create_directory(messages);
        const std::string at = (messages / "out.").string();
        const std::string command = playerCommand("cd '" + dir.string() + "' || exit 125; '" + headlessProgram() +
                                                  "' --keys keys.txt --text '" + at + "text' 2> '" + at + "err'");
        ::chmod(dir.c_str(), 0555);
        const int raw = std::system(command.c_str());
        ::chmod(dir.c_str(), 0755);
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        if (!std::filesystem::exists(at + "err")) {
            ADD_FAILURE() << "the game did not run (status " << raw << ")";
            r.status = -1;
        }
        for (auto [into, name] : {std::pair{&r.err, "err"}, std::pair{&r.text, "text"}}) {
            std::ifstream in(at + name, std::ios::binary);
            into->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::filesystem::remove_all(messages);
        return r;
    }
    std::string scoreLine(int n) {
        const std::string s = readFile("ZUBA.SCR");
        std::size_t at = 0;
        for (int i = 1; i < n; ++i) at = s.find("\r\n", at) + 2;
        return s.substr(at, s.find("\r\n", at) - at);
    }
};

// The twelve SPACE keys are logged but do not count as moves: the best becomes 1 while the
// procedure file holds thirteen bytes, twelve blanks and the M of RIGHT.
TEST_F(Files, ClearWithANewBestRecordsItAndWritesTheProcedure) {
    std::string script;
    for (int n = 0; n < 12; ++n) script += "SPACE ";
    script += "RIGHT state:clear.json text:clear.txt SPACE state:after.json q\n";
    const Result r = run(script, CLOCK);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string clear = readFile("clear.json");
    EXPECT_EQ(stateNumbers(clear, "bestMoves")[0], 1);
    EXPECT_EQ(stateStrings(clear, "bestDate").at(0).substr(0, 17), "2026-12-20:10:00:");
    // The message box and the redrawn table, both on screen at the wait.
    const std::string text = readFile("clear.txt");
    EXPECT_NE(textRow(text, 20).find("クリアです！よくやったね"), std::string::npos);
    EXPECT_NE(textRow(text, 21).find("- Hit Any Key -"), std::string::npos);
    EXPECT_NE(textRow(text, 15).find("No. 1:　　　１:26-12-20"), std::string::npos) << textRow(text, 15);
    // The procedure file holds the logged keys byte for byte.
    EXPECT_EQ(readFile("ZUBA01.TJN"), std::string(12, ' ') + "M");
    // After the key, the same stage starts again with an empty log.
    const std::string after = readFile("after.json");
    EXPECT_EQ(stateNumber(after, "moveCount"), 0);
    EXPECT_EQ(stateString(after, "moveLog"), "");
    // Q writes eleven lines: the new best, nine defaults and the check value.
    EXPECT_EQ(scoreLine(1).substr(0, 23), "   1,2026-12-20:10:00:0");
    EXPECT_EQ(scoreLine(2), "1999,****-**-**:**-**-**");
    // The check line is looked at here just for the blank at each end. Whether its value guards
    // the counts is the business of ScoreEdits.
    EXPECT_EQ(scoreLine(11).front(), ' ');
    EXPECT_EQ(scoreLine(11).back(), ' ');
}

// The 45 tones are found by position: two come before the rise, indexes 2 to 39 are the rise and
// 40 to 44 the fanfare. The rise goes in steps of 30 from 300 (j = 10) to 1410 (j = 47).
TEST_F(Files, ClearCelebratesWithRisingTonesAndTheFanfare) {
    const Result r = run("RIGHT SPACE\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto tones = parseTones(r.tones);
    ASSERT_EQ(tones.size(), 2u + 38 + 5);
    for (int j = 10; j <= 47; ++j) EXPECT_EQ(tones[2 + j - 10].frequency, std::to_string(30 * j));
    const char* fanfare[] = {"1550", "1100", "1550", "1100", "1550"};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(tones[40 + k].frequency, fanfare[k]);
    // The enlargement takes about a second.
    EXPECT_NEAR(tones[40].startMs - tones[2].startMs, 1000, 300);
}

// A best is replaced only by a smaller count, not by an equal one. The second run uses other keys
// and another day, so a save by mistake would change the bytes of the procedure file or the date
// in the score file.
TEST_F(Files, ClearInExactlyTheBestChangesNothing) {
    ASSERT_EQ(run("RIGHT SPACE q\n", CLOCK).status, 0);
    const std::string score = readFile("ZUBA.SCR");
    ASSERT_EQ(readFile("ZUBA01.TJN"), "M");
    // The same count by another way, a day later.
    const Result r = run("RETURN LEFT state:s.json SPACE q\n", "--clock 2026-12-21T10:00:00");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(stateNumber(readFile("s.json"), "moveCount"), 1);
    EXPECT_EQ(readFile("ZUBA01.TJN"), "M");
    EXPECT_EQ(readFile("ZUBA.SCR"), score);
}

// The second run makes no move and gets no clock option, so the count and the date it shows have
// to come from the file the first run wrote.
TEST_F(Files, ScoresSavedAndLoadedComeBackTheSame) {
    ASSERT_EQ(run("RETURN LEFT state:first.json SPACE q\n", CLOCK).status, 0);
    const Result r = run("state:second.json text:t.txt q\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string first = readFile("first.json"), second = readFile("second.json");
    EXPECT_EQ(stateNumbers(first, "bestMoves"), stateNumbers(second, "bestMoves"));
    EXPECT_EQ(stateStrings(first, "bestDate"), stateStrings(second, "bestDate"));
    EXPECT_NE(textRow(readFile("t.txt"), 15).find("No. 1:　　　１:26-12-20"), std::string::npos);
}

// One change to a valid score file: the first place where from occurs is replaced by to, and
// refused tells whether the next start must turn the file down.
struct EditCase {
    const char* what;
    std::string from, to;
    bool refused;
};
// GoogleTest finds this function by the type of its argument and prints the case by its
// description; without it a failure would show the raw bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.what; }

class ScoreEdits : public Files, public ::testing::WithParamInterface<EditCase> {};

// A first run writes a genuine file with a best of 1, which is then edited and given to a second
// start. A refused start ends with status 1, names the remedy both on the error stream and on the
// screen, and leaves the edited file for the player to delete.
TEST_P(ScoreEdits, AreCaughtByTheCheckValue) {
    const EditCase& c = GetParam();
    ASSERT_EQ(run("RIGHT SPACE q\n", CLOCK).status, 0);
    std::string score = readFile("ZUBA.SCR");
    const std::size_t at = score.find(c.from);
    ASSERT_NE(at, std::string::npos);
    score.replace(at, c.from.size(), c.to);
    writeFile("ZUBA.SCR", score);
    const Result r = run("q\n");
    if (c.refused) {
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find("スコアファイルが認識できまへん"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("削除の後、再実行して下さい"), std::string::npos) << r.err;
        EXPECT_NE(r.text.find("削除の後、再実行して下さい"), std::string::npos);
        EXPECT_EQ(readFile("ZUBA.SCR"), score) << "the refused file is left as it is";
    } else {
        EXPECT_EQ(r.status, 0) << c.what << r.err;
    }
}

// Every edit of a count is refused. The last case passes because the dates are no part of what the
// check value covers.
INSTANTIATE_TEST_SUITE_P(Scenarios, ScoreEdits,
                         ::testing::Values(EditCase{"a lowered move count", "   1,", "   0,", true},
                                           EditCase{"a raised default", "1999,", "1998,", true},
                                           EditCase{"a huge count", "   1,", "9e99,", true},
                                           EditCase{"garbage", "   1,", "abcd,", true},
                                           EditCase{"only a date", "2026-12-20", "2025-01-01", false}),
    NamedByWhat());

// The bytes become the whole score file; status is 0 where the game starts with them and 1 where
// it refuses them.
struct BrokenScoreCase {
    const char* what;
    std::string bytes;
    int status;
};
void PrintTo(const BrokenScoreCase& c, std::ostream* os) { *os << c.what; }

class BrokenScores : public Files, public ::testing::WithParamInterface<BrokenScoreCase> {};

TEST_P(BrokenScores, NeverCrashAndAreLeftByteForByte) {
    const BrokenScoreCase& c = GetParam();
    writeFile("ZUBA.SCR", c.bytes);
    const Result r = run("state:s.json\n");
    EXPECT_EQ(r.status, c.status) << c.what << r.err;
    // Refused or taken, the file is the player's until Q writes it.
    EXPECT_EQ(readFile("ZUBA.SCR"), c.bytes) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, BrokenScores,
    ::testing::Values(BrokenScoreCase{"empty: as no score file", "", 0},
                      BrokenScoreCase{"cut short", "1999,****-**-**:**-**-**\r\n19", 1},
                      BrokenScoreCase{"fractions", "1.5,x\r\n", 1},
                      BrokenScoreCase{"nothing but line ends", "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n", 0},
                      BrokenScoreCase{"binary garbage reads as zeros", std::string("\0\xff\x81\"", 4), 0},
                      BrokenScoreCase{"a sum past 32 bits", "9e9,a\r\n9e9,b\r\n 9 \r\n", 1}),
    NamedByWhat());

// A score file that ends before its first best holds no score at all (an
// empty one, one a crash left zeroed, one an editor left with a line end or a
// byte-order mark): it is taken as no score file, with 1999 and no date for
// every stage, never as ten bests of 0 that no clear could beat; a clear is a
// new best with its replay, and Q writes a whole score file in its place.
struct NoScoreCase {
    const char* what;
    std::string bytes;
};
void PrintTo(const NoScoreCase& c, std::ostream* os) { *os << c.what; }

class EndsBeforeTheFirstBest : public Files, public ::testing::WithParamInterface<NoScoreCase> {};

TEST_P(EndsBeforeTheFirstBest, IsTakenAsNoScoreFile) {
    const NoScoreCase& c = GetParam();
    writeFile("ZUBA.SCR", c.bytes);
    const Result r = run("text:start.txt RIGHT SPACE q\n", CLOCK);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(textRow(readFile("start.txt"), 15).find("No. 1:１９９９:**-**-**"), std::string::npos)
        << textRow(readFile("start.txt"), 15);
    EXPECT_EQ(readFile("ZUBA01.TJN"), "M");
    EXPECT_EQ(scoreLine(1).substr(0, 17), "   1,2026-12-20:1");
    EXPECT_EQ(scoreLine(2), "1999,****-**-**:**-**-**");
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, EndsBeforeTheFirstBest,
    ::testing::Values(NoScoreCase{"empty", ""}, NoScoreCase{"a double quote", "\""},
                      NoScoreCase{"a line end", "\r\n"}, NoScoreCase{"a NUL byte", std::string(1, '\0')},
                      NoScoreCase{"a UTF-16 byte-order mark", "\xFF\xFE"},
                      NoScoreCase{"blanks and line ends after a UTF-8 byte-order mark", "\xEF\xBB\xBF  \r\n\r\n"},
                      NoScoreCase{"a line end in UTF-16", std::string("\xFE\xFF\0\r\0\n", 6)}),
    NamedByWhat());

// The second run starts afresh and has nothing but the file to go by. Replayed keys are logged
// again like typed ones, so the log at the end equals the file byte for byte, the thirteen
// selections included.
TEST_F(Files, ReplayOfTheSavedProcedureClearsTheStageAgain) {
    std::string script;
    for (int n = 0; n < 12; ++n) script += "RETURN ";
    script += "RETURN LEFT SPACE q\n";  // 13 selections, then the move: 14 keys
    ASSERT_EQ(run(script, CLOCK).status, 0);
    ASSERT_EQ(readFile("ZUBA01.TJN").size(), 14u);
    const Result r = run("L state:s.json SPACE q\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string s = readFile("s.json");
    EXPECT_EQ(stateNumber(s, "moveCount"), 1);
    EXPECT_EQ(stateNumber(s, "piecesHome"), 2);
    EXPECT_EQ(stateString(s, "moveLog"), readFile("ZUBA01.TJN"));
    // Both slides' tones sound in the replay.
    int slides = 0;
    // Adding the comparison counts the tones of frequency 1600; the one move of the replay is
    // expected to give one.
    for (const Tone& t : parseTones(r.tones)) slides += t.frequency == "1600";
    EXPECT_EQ(slides, 1);
}

// Blanks are selections, so no move or clear cuts the replay short and the length of the log is
// the number of keys read: 1999 of the 2000.
TEST_F(Files, ReplayReadsAtMostNineteenNinetyNineKeys) {
    // 2000 selections, each logged again when replayed: the last is never read.
    writeFile("ZUBA01.TJN", std::string(2000, ' '));
    const Result r = run("L state:s.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string s = readFile("s.json");
    EXPECT_EQ(stateNumber(s, "moveCount"), 0);
    EXPECT_EQ(stateString(s, "moveLog"), std::string(1999, ' '));
}

// What a procedure file of these bytes must lead to: the stage that is set up at the end and the
// moves counted on it.
struct ProcedureCase {
    const char* what;
    std::string bytes;
    int stage;
    int moves;
};
void PrintTo(const ProcedureCase& c, std::ostream* os) { *os << c.what; }

class Procedures : public Files, public ::testing::WithParamInterface<ProcedureCase> {};

TEST_P(Procedures, ReplayAsTheDispatcherSays) {
    const ProcedureCase& c = GetParam();
    // The goals lie at (1,1) and (1,2) while the pieces stand in rows 4 and 5. Moves to the left
    // and right keep a piece in its row, so no clear can come between the replay and the snapshot.
    useStages({colourOneStage(34, 64, 11, 12), colourOneStage(35, 65, 11, 12)});
    writeFile("ZUBA01.TJN", c.bytes);
    const Result r = run("L state:s.json\n");
    ASSERT_EQ(r.status, 0) << c.what << r.err;
    const std::string s = readFile("s.json");
    EXPECT_EQ(stateNumber(s, "stageNumber"), c.stage) << c.what;
    EXPECT_EQ(stateNumber(s, "moveCount"), c.moves) << c.what;
}

// A key that sets up a board resets the count and drops the rest of the file: M2MM ends on stage 2
// with 0 moves, not 2. An L is skipped without ending anything, so MLK counts both its moves. The
// explicit length 6 covers all the bytes of the second case.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, Procedures,
    ::testing::Values(ProcedureCase{"empty file", "", 1, 0},
                      ProcedureCase{"line feeds and unknown bytes", std::string("\n\n\x01zz\n", 6), 1, 0},
                      ProcedureCase{"moves", "MK", 1, 2},
                      ProcedureCase{"a digit sets up another stage and ends the replay", "M2MM", 2, 0},
                      ProcedureCase{"an L inside is passed over", "MLK", 1, 2},
                      ProcedureCase{"R makes a random board and ends the replay", "MRM", 1, 0}),
    NamedByWhat());

// The Q comes from the replayed file, between two moves, and not from the script; it has to save
// the scores just as a typed one does.
TEST_F(Files, QuitInsideAProcedureWritesTheScores) {
    writeFile("ZUBA01.TJN", "MqM");
    const Result r = run("L\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(exists("ZUBA.SCR"));
}

// The goals are out of reach of RIGHT and LEFT, so the two moves fill the log without clearing the
// stage. The snapshots are taken while the message waits; x answers it, and the row must then be
// free of the text.
TEST_F(Files, MissingProcedureFileSaysSoAndWaits) {
    useStages({colourOneStage(34, 64, 11, 12)});
    const Result r = run("RIGHT LEFT L text:msg.txt colours:msg.col x text:after.txt state:s.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(textRow(readFile("msg.txt"), 12).find("手順ファイルがありません"), std::string::npos);
    EXPECT_NE(textRow(readFile("msg.txt"), 13).find("Hit Any Key"), std::string::npos);
    EXPECT_EQ(textRow(readFile("msg.col"), 12)[53], '4');
    EXPECT_EQ(textRow(readFile("after.txt"), 12).find("手順"), std::string::npos);
    // Keys had been logged, so the stage was set up again first.
    EXPECT_EQ(stateNumber(readFile("s.json"), "moveCount"), 0);
}

// The two files are saved at different times: the procedure at the clear itself, the scores when
// the game ends by Q or by closing the window. STOP skips the second save, so the first run's
// defaults stay while the new M is already on disk.
TEST_F(Files, StopAfterANewBestKeepsTheOldScoresAndTheNewProcedure) {
    ASSERT_EQ(run("q\n").status, 0);
    const std::string old = readFile("ZUBA.SCR");
    const Result r = run("RIGHT SPACE STOP\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile("ZUBA.SCR"), old);
    EXPECT_EQ(readFile("ZUBA01.TJN"), "M");
}

// Closing the window saves like Q, unlike STOP, so the best of 1 reaches the file.
TEST_F(Files, ClosingTheWindowKeepsTheNewBest) {
    const Result r = run("RIGHT SPACE CLOSE\n", CLOCK);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile("ZUBA.SCR").substr(0, 5), "   1,");
}

// A close at any check point from the key that clears the stage to the end
// of its sequence keeps both the new best and its procedure file, never one
// without the other; before that key it keeps the table as it was.
TEST_F(Files, ClosingTheWindowAtAnyPointOfAClearKeepsTheBestAndItsReplay) {
    ASSERT_EQ(run("q\n", CLOCK).status, 0);
    const std::string atStart = readFile("ZUBA.SCR");
    // The check points of the run up to the clear's wait for a key, where the
    // script ends: the fewest with which it ends by itself (status 0, not 3).
    long long low = 1, high = 1 << 20;
    while (low < high) {
        const long long mid = (low + high) / 2;
        if (run("RIGHT\n", std::string(CLOCK) + " --max-steps " + std::to_string(mid)).status == 0) high = mid;
        else low = mid + 1;
    }
    ASSERT_GT(low, 3000) << "the clear sequence, row after row of the enlargement";
    // Runs side by side, each in a folder of its own with the game's files.
    constexpr int SIDE_BY_SIDE = 4;
    std::vector<fs::path> folders;
    for (int k = 0; k < SIDE_BY_SIDE; ++k) {
        folders.push_back(dir / ("run" + std::to_string(k)));
        fs::create_directories(folders.back());
        for (const char* f : {"ZUBA.CHR", "ZUBA.STG"}) fs::copy_file(dir / f, folders.back() / f);
    }
    bool kept = false;
    for (long long first = 0; first <= low; first += SIDE_BY_SIDE) {
        Child children[SIDE_BY_SIDE];
        for (int k = 0; k < SIDE_BY_SIDE; ++k) {
            for (const char* f : {"ZUBA.SCR", "ZUBA01.TJN"}) fs::remove(folders[k] / f);
            std::ofstream(folders[k] / "keys.txt") << "RIGHT steps:" << first + k << " CLOSE\n";
            children[k] = startRunner(folders[k], {"--keys", "keys.txt", "--clock", "2026-12-20T10:00:00"});
        }
        for (int k = 0; k < SIDE_BY_SIDE; ++k) {
            std::string out, err;
            ASSERT_EQ(finishRunner(children[k], out, err), 0) << err;
            const long long steps = first + k;
            const std::string score = slurp(folders[k] / "ZUBA.SCR");
            const bool replay = fs::exists(folders[k] / "ZUBA01.TJN");
            if (score == atStart) {
                ASSERT_FALSE(kept) << "a close after " << steps << " steps lost the clear an earlier one kept";
                ASSERT_FALSE(replay) << steps;
                continue;
            }
            kept = true;
            ASSERT_EQ(score.substr(0, 5), "   1,") << steps;
            ASSERT_TRUE(replay) << "the best without its replay at " << steps;
            ASSERT_EQ(slurp(folders[k] / "ZUBA01.TJN"), "M") << steps;
        }
    }
    EXPECT_TRUE(kept);
}

// Nine runs differ only in how long after Q the STOP arrives. The file is removed before each, so
// one that exists was written by that run, and it must have all eleven line ends.
TEST_F(Files, StopDuringTheScoreWriteLetsTheWriteFinish) {
    // A STOP that comes before the write ends the game with no file; one that
    // comes while the file is open waits for the complete file.
    int completed = 0;
    for (int steps : {0, 2, 4, 6, 8, 10, 12, 14, 16}) {
        std::filesystem::remove(dir / "ZUBA.SCR");
        const Result r = run("q steps:" + std::to_string(steps) + " STOP\n");
        EXPECT_EQ(r.status, 0) << r.err;
        if (!exists("ZUBA.SCR")) continue;
        const std::string score = readFile("ZUBA.SCR");
        EXPECT_EQ(std::count(score.begin(), score.end(), '\n'), 11) << "STOP after " << steps << " steps";
        ++completed;
    }
    // Both outcomes have to occur: at least four delays fall late enough for a complete file, and
    // at least one STOP comes before the write. Otherwise the delays would no longer straddle the
    // moment they are meant to test. A change in the timing of the save may need other step
    // counts.
    EXPECT_GE(completed, 4);
    EXPECT_LT(completed, 9);
}

// HELP arrives six steps after Q, while the save is under way. The overlay must still open, x
// closes it, and the file ends up with all its eleven lines.
TEST_F(Files, HelpDuringTheScoreWriteOpensAndTheWriteCompletes) {
    const Result r = run("q steps:6 HELP text:help.txt x\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(textRow(readFile("help.txt"), 14).find("Key Operation"), std::string::npos);
    const std::string score = readFile("ZUBA.SCR");
    EXPECT_EQ(std::count(score.begin(), score.end(), '\n'), 11);
}

// Two runs make the same move, one of them with the overlay opened 20 steps into the slide. SPACE
// closes it and must leave no trace: state, picture and final text have to agree with the
// undisturbed run.
TEST_F(Files, HelpInTheMiddleOfASlideChangesNothingElse) {
    const Result plain = run("RIGHT state:a.json screen:a.png x\n");
    const Result helped = run("RIGHT steps:20 HELP text:help.txt SPACE state:b.json screen:b.png x\n");
    ASSERT_EQ(helped.status, 0) << helped.err;
    EXPECT_NE(textRow(readFile("help.txt"), 14).find("**** Key Operation ****"), std::string::npos);
    EXPECT_NE(textRow(readFile("help.txt"), 23).find("終了"), std::string::npos);
    EXPECT_EQ(readFile("a.json"), readFile("b.json"));
    // The pixels are compared inside EXPECT_TRUE so that a difference does not print two whole
    // pictures, as EXPECT_EQ would.
    EXPECT_TRUE(pngPixels(readFile("a.png")) == pngPixels(readFile("b.png")));
    EXPECT_EQ(plain.text, helped.text);
}

TEST_F(Files, HelpDuringTheClearSequenceChangesNothingElse) {
    const Result plain = run("RIGHT SPACE state:a.json q\n", CLOCK);
    const std::string scorePlain = readFile("ZUBA.SCR");
    // The helped run has to start without scores, as the plain one did. With the best of 1 still
    // on file its clear would be no new best and would take another course.
    std::filesystem::remove(dir / "ZUBA.SCR");
    // Of the two SPACE keys one closes the overlay and the other answers the wait at the end of
    // the clear, which is why the plain run needs one fewer.
    const Result helped = run("RIGHT steps:600 HELP SPACE SPACE state:b.json q\n", CLOCK);
    ASSERT_EQ(helped.status, 0) << helped.err;
    EXPECT_EQ(stateNumbers(readFile("a.json"), "bestMoves"), stateNumbers(readFile("b.json"), "bestMoves"));
    EXPECT_EQ(readFile("ZUBA01.TJN"), "M");
    EXPECT_EQ(plain.text, helped.text);
    EXPECT_EQ(parseTones(plain.tones).size(), parseTones(helped.tones).size());
}

// The second HELP neither closes the overlay nor is kept for later: the first snapshot still shows
// the help, and after x the score table is back instead of a second overlay.
TEST_F(Files, HelpWhileTheOverlayIsOpenIsLost) {
    const Result r = run("HELP HELP text:a.txt x text:b.txt\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(textRow(readFile("a.txt"), 14).find("Key Operation"), std::string::npos);
    EXPECT_NE(textRow(readFile("b.txt"), 14).find("Your Best Scores"), std::string::npos);
}

// The idle count must not start again from zero when the overlay opens or closes. The SPACE that
// closes it is used up there: it is missing from the log and the controlled colour is still 1.
TEST_F(Files, HelpKeepsTheIdleCountAndItsClosingKeyIsConsumed) {
    const Result r = run("idle:100 HELP SPACE state:s.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string s = readFile("s.json");
    EXPECT_EQ(stateNumber(s, "controlledColour"), 1);
    EXPECT_EQ(stateString(s, "moveLog"), "");
    EXPECT_GE(stateNumber(s, "idleCounter"), 100);
}

// The step of a file write that is made to fail, passed on as the value of --fail-write.
struct FaultCase {
    const char* step;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.step; }

class FailedWrites : public Files, public ::testing::WithParamInterface<FaultCase> {};

// The procedure file of a new best cannot be written: the game says so, keeps
// no half of it, and goes on; the scores are saved by Q as ever, and the run
// ends with status 2, as a replay was lost.
TEST_P(FailedWrites, SayWhyKeepTheOldFileAndTheGameGoesOn) {
    ASSERT_EQ(run("q\n").status, 0);
    // The message is captured before either SPACE is pressed. The best of 1 stays in memory
    // although its procedure was lost, so Q can still write it to the score file.
    const Result r = run("RIGHT text:message.txt SPACE SPACE state:after.json q\n",
                         std::string("--fail-write ") + GetParam().step);
    EXPECT_EQ(r.status, 2) << GetParam().step;
    EXPECT_NE(r.err.find("ZUBA01.TJN"), std::string::npos) << r.err;
    EXPECT_NE(textRow(readFile("message.txt"), 15).find("ZUBA01.TJN"), std::string::npos) << readFile("message.txt");
    EXPECT_FALSE(exists("ZUBA01.TJN"));
    EXPECT_EQ(stateNumbers(readFile("after.json"), "bestMoves").at(0), 1);
    EXPECT_EQ(readFile("ZUBA.SCR").substr(0, 5), "   1,") << readFile("ZUBA.SCR");
    // A save that failed halfway could leave a file named after the target with a dot and a
    // suffix, so the whole directory is searched for such names.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("ZUBA01.TJN."), std::string::npos) << "temporary file left";
}

// The step is also the name of the test. GoogleTest accepts only letters, digits and underscores
// there and wants each name once, which these four words satisfy.
INSTANTIATE_TEST_SUITE_P(Scenarios, FailedWrites,
                         ::testing::Values(FaultCase{"create"}, FaultCase{"write"}, FaultCase{"flush"},
                                           FaultCase{"rename"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.step); });

// A directory the player may not write: every save fails, each says so, and
// the old score file is kept.
TEST_F(Files, WriteIntoAReadOnlyDirectoryKeepsTheOldFile) {
    ASSERT_EQ(run("q\n").status, 0);
    const std::string old = readFile("ZUBA.SCR");
    writeFile("ZUBA01.TJN", "K");
    const Result r = runInReadOnlyDirectory("RIGHT SPACE SPACE q SPACE\n");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("cannot write ZUBA01.TJN (Permission denied)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cannot write ZUBA.SCR (Permission denied)"), std::string::npos) << r.err;
    EXPECT_EQ(readFile("ZUBA.SCR"), old);
    EXPECT_EQ(readFile("ZUBA01.TJN"), "K");
}

// In a directory that takes no new file no save can succeed: the game plays
// all the same, and says so once, in the line above the title, where it
// stays for the whole run and covers nothing. Without the lock file of an
// earlier game the data set cannot be locked either, and standard error gives
// the first cause of that.
struct ReadOnlyCase {
    const char* what;
    bool lockFileThere;
};
void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.what; }

class ReadOnlyDirectory : public Files, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyDirectory, PlaysAndSaysOnceThatScoresAreNotKept) {
    const ReadOnlyCase& c = GetParam();
    ASSERT_EQ(run("text:normal.txt q\n").status, 0);
    const std::string normal = textRow(readFile("normal.txt"), 1);
    const std::string old = readFile("ZUBA.SCR");
    if (!c.lockFileThere) std::filesystem::remove(dir / "ZUBA.LCK");
    const Result r = runInReadOnlyDirectory("RIGHT SPACE SPACE q SPACE\n");
    EXPECT_EQ(r.status, 2) << r.err;
    // The board's top line, then the notice from column 54, in row 1.
    const std::string notice = "Read-only: scores not kept";
    ASSERT_EQ(normal.substr(normal.size() - 30), std::string(30, ' '));
    EXPECT_EQ(textRow(r.text, 1), normal.substr(0, normal.size() - 30) + "   " + notice + " ") << r.text;
    EXPECT_EQ(r.text.find(notice), r.text.rfind(notice)) << "said more than once";
    EXPECT_NE(r.err.find("scores will not be kept"), std::string::npos) << r.err;
    if (c.lockFileThere) {
        EXPECT_EQ(r.err.find("cannot lock"), std::string::npos) << r.err;
    } else {
        EXPECT_NE(r.err.find("cannot lock the data set with ZUBA.LCK (Permission denied)"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("No such file or directory"), std::string::npos) << r.err;
    }
    EXPECT_EQ(readFile("ZUBA.SCR"), old);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ReadOnlyDirectory,
                         ::testing::Values(ReadOnlyCase{"with the lock file of an earlier game", true},
                                           ReadOnlyCase{"without a lock file", false}),
                         NamedByWhat());

}  // namespace

// Whole-game runs around what a POSIX system can put where a data file is
// looked for: a file the player protected, a lock file that is a link, a
// pipe, a device. None of them is replaced, emptied or waited for. (Windows
// shows none of these the same way: they run on the native build alone.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/case_name.h"
#include "tests/support/headless_run.h"

using namespace testrun;

namespace {

namespace fs = std::filesystem;

constexpr const char* CLOCK = "--clock 2026-12-20T10:00:00";

// Stage 1 clears with one move: RIGHT brings colour 1 home.
class PosixFiles : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        useShippedSprites();
        useStages({colourOneStage(34, 64, 44, 54)});
    }
    mode_t mode(const std::string& name) const {
        struct stat st {};
        return ::lstat((dir / name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
};

// A data file the player made read-only is never replaced: the save says so,
// the game goes on, the file keeps its bytes and its mode. For the player and
// for root, whom the permission bits would not stop.
struct ProtectedCase {
    const char* what;
    const char* name;
    bool asPlayer;
};

class ProtectedFiles : public PosixFiles, public ::testing::WithParamInterface<ProtectedCase> {};

TEST_P(ProtectedFiles, AreNeverReplaced) {
    const ProtectedCase& c = GetParam();
    ASSERT_EQ(run("q\n").status, 0);
    if (!exists(c.name)) writeFile(c.name, "K");
    const std::string before = readFile(c.name);
    ::chmod((dir / c.name).c_str(), 0444);
    asPlayer = c.asPlayer;
    const Result r = run("RIGHT SPACE SPACE q state:on.json SPACE\n", CLOCK);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(std::string("cannot write ") + c.name + " (Permission denied)"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(c.name), before);
    EXPECT_EQ(mode(c.name), 0444u);
    // Q of a protected score file does not end the game; a protected replay
    // loses no best.
    if (std::string(c.name) == "ZUBA.SCR") EXPECT_TRUE(exists("on.json")) << "the game ended at the failed save";
    else EXPECT_EQ(readFile("ZUBA.SCR").substr(0, 5), "   1,") << readFile("ZUBA.SCR");
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ProtectedFiles,
                         ::testing::Values(ProtectedCase{"score file", "ZUBA.SCR", false},
                                           ProtectedCase{"score file of a player", "ZUBA.SCR", true},
                                           ProtectedCase{"replay", "ZUBA01.TJN", false},
                                           ProtectedCase{"replay of a player", "ZUBA01.TJN", true}),
                         NamedByWhat());

// A lock file that is no file cannot guard the data set: a second game would
// play beside the first and write its table over the first one's newer bests.
// The start ends, on the screen and on standard error, naming the file and
// what to do, with the status of a data set in use, and writes nothing. A link
// is never followed: the note of a write under way would empty what it leads
// to.
struct LockKindCase {
    const char* what;
    const char* lockFile;  // ZUBA.LCK, or the lock of data set B
    void (*make)(const fs::path& lock);
    const char* kind;      // as the message says it
};
void PrintTo(const LockKindCase& c, std::ostream* os) { *os << c.what; }

class LockFileKinds : public PosixFiles, public ::testing::WithParamInterface<LockKindCase> {};

TEST_P(LockFileKinds, EndTheStartWithAMessageAndWriteNothing) {
    const LockKindCase& c = GetParam();
    writeFile("victim.txt", "the player's own text\n");
    fs::copy_file(dir / "ZUBA.STG", dir / "ZUBA_B.STG");
    c.make(dir / c.lockFile);
    const auto before = fs::symlink_status(dir / c.lockFile).type();
    timeoutSeconds = 30;  // a pipe opened without O_NONBLOCK would wait for a writer
    const std::string commandLine = std::string(c.lockFile) == "ZUBA.LCK" ? "" : "-- b";
    const Result r = run("RIGHT SPACE q\n", commandLine);
    EXPECT_EQ(r.status, 4) << r.err;
    const std::string message = std::string("ロックファイルが普通のファイルではありません: ") + c.lockFile + " (" + c.kind + ")";
    EXPECT_NE(textRow(r.text, 3).find(message), std::string::npos) << r.text;
    EXPECT_NE(textRow(r.text, 4).find("削除の後、再実行して下さい"), std::string::npos) << r.text;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    // Nothing written, and what stands there is left as it was.
    for (const char* name : {"ZUBA.SCR", "ZUBA01.TJN", "ZUBA_B.SCR", "ZUBA_B01.TJN"}) EXPECT_FALSE(exists(name)) << name;
    EXPECT_EQ(readFile("victim.txt"), "the player's own text\n");
    EXPECT_EQ(fs::symlink_status(dir / c.lockFile).type(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, LockFileKinds,
    ::testing::Values(
        LockKindCase{"a directory", "ZUBA.LCK", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
        LockKindCase{"a pipe", "ZUBA.LCK", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, "Not a regular file"},
        LockKindCase{"a link to a file", "ZUBA.LCK",
                     [](const fs::path& p) { fs::create_symlink("victim.txt", p); }, "Is a symbolic link"},
        LockKindCase{"a link to nothing", "ZUBA.LCK",
                     [](const fs::path& p) { fs::create_symlink("gone.txt", p); }, "Is a symbolic link"},
        LockKindCase{"data set B's a directory", "ZUBA_B.LCK", [](const fs::path& p) { fs::create_directory(p); },
                     "Is a directory"}),
    NamedByWhat());

// A limit of file sizes (ulimit -f) stops a save as a full disk does: the
// write fails with "File too large" instead of the program being killed by
// SIGXFSZ, the save says so, the game goes on, and the temporary file goes.
// Limit 0 stops every save; one of 512 bytes lets the score file through and
// stops the replay of a long clear.
struct SizeLimitCase {
    const char* what;
    long long limit;
    int selections;          // Space presses before the clearing move: the replay's length
    bool scoresWritten;
};
void PrintTo(const SizeLimitCase& c, std::ostream* os) { *os << c.what; }

class FileSizeLimits : public PosixFiles, public ::testing::WithParamInterface<SizeLimitCase> {};

TEST_P(FileSizeLimits, FailTheSaveAndTheGameGoesOn) {
    const SizeLimitCase& c = GetParam();
    ASSERT_EQ(run("q\n").status, 0);
    const std::string oldScores = readFile("ZUBA.SCR");
    // Six Spaces come back to colour 1, whose move clears the stage.
    std::string script;
    for (int n = 0; n < c.selections; ++n) script += "SPACE ";
    script += "RIGHT SPACE SPACE q\n";
    const Result r = runWithFileSizeLimit(script, c.limit);
    EXPECT_EQ(r.status, 2) << "a status of 153 is a kill by SIGXFSZ\n" << r.err;
    EXPECT_NE(r.err.find("cannot write ZUBA01.TJN (File too large)"), std::string::npos) << r.err;
    EXPECT_FALSE(exists("ZUBA01.TJN"));
    // The game went on to Q, which saved or said why not over the table.
    if (c.scoresWritten) {
        EXPECT_EQ(readFile("ZUBA.SCR").substr(0, 5), "   1,");
    } else {
        EXPECT_NE(r.err.find("cannot write ZUBA.SCR (File too large)"), std::string::npos) << r.err;
        EXPECT_NE(scorePanelText(r.text).find("ZUBA.SCR (File too large)"), std::string::npos) << r.text;
        EXPECT_EQ(readFile("ZUBA.SCR"), oldScores);
    }
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        EXPECT_FALSE(n.rfind("ZUBA.SCR.", 0) == 0 || n.rfind("ZUBA01.TJN.", 0) == 0) << "temporary file left: " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FileSizeLimits,
                         ::testing::Values(SizeLimitCase{"no file may grow", 0, 0, false},
                                           SizeLimitCase{"512 bytes and a long replay", 512, 600, true}),
                         NamedByWhat());

// A pipe or a device where a start-up file is looked for is refused at once
// as unreadable: no wait for a writer that never comes, no endless zeros taken
// for scores, and nothing written in its place.
struct SpecialCase {
    const char* what;
    const char* name;
    bool pipe;  // else a link to /dev/zero
};

class SpecialFilesAtStart : public PosixFiles, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialFilesAtStart, AreRefusedWithoutWaiting) {
    const SpecialCase& c = GetParam();
    std::filesystem::remove(dir / c.name);
    if (c.pipe) ASSERT_EQ(::mkfifo((dir / c.name).c_str(), 0644), 0);
    else ASSERT_EQ(::symlink("/dev/zero", (dir / c.name).c_str()), 0);
    // A player may not replace a device node, as root could: a game that took
    // the device for a file would put its scores in place of /dev/zero.
    asPlayer = !c.pipe;
    timeoutSeconds = 30;  // a run that waited in the open would end with status 124
    const Result r = run("RIGHT SPACE q\n");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(std::string("ファイルを読めません: ") + c.name + " (Not a regular file)"), std::string::npos)
        << r.err;
    if (c.pipe) EXPECT_TRUE(std::filesystem::is_fifo(dir / c.name));
    else EXPECT_TRUE(std::filesystem::is_symlink(dir / c.name));
    EXPECT_FALSE(exists("ZUBA01.TJN"));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SpecialFilesAtStart,
                         ::testing::Values(SpecialCase{"score file a pipe", "ZUBA.SCR", true},
                                           SpecialCase{"sprite file a pipe", "ZUBA.CHR", true},
                                           SpecialCase{"stage file a pipe", "ZUBA.STG", true},
                                           SpecialCase{"score file a device", "ZUBA.SCR", false}),
                         NamedByWhat());

// A pipe in place of a replay: L says there is none, and the clear's save
// does not put a file in its place.
TEST_F(PosixFiles, APipeInPlaceOfAReplayIsNeitherReadNorReplaced) {
    ASSERT_EQ(::mkfifo((dir / "ZUBA01.TJN").c_str(), 0644), 0);
    timeoutSeconds = 30;
    const Result r = run("L text:none.txt x RIGHT SPACE SPACE q\n");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(textRow(readFile("none.txt"), 12).find("手順ファイルがありません"), std::string::npos);
    EXPECT_NE(r.err.find("cannot write ZUBA01.TJN (Not a regular file)"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "ZUBA01.TJN"));
    EXPECT_EQ(readFile("ZUBA.SCR").substr(0, 5), "   1,");
}

}  // namespace

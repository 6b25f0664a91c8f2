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

// The lock file is written (the note of a write under way): through a link it
// would empty what the link leads to. The game plays without the lock instead.
TEST_F(PosixFiles, ALockFileThatIsALinkLeavesItsTargetAlone) {
    writeFile("victim.txt", "the player's own text\n");
    ASSERT_EQ(::symlink("victim.txt", (dir / "ZUBA.LCK").c_str()), 0);
    const Result r = run("RIGHT SPACE q\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("plays without the lock"), std::string::npos) << r.err;
    EXPECT_EQ(readFile("victim.txt"), "the player's own text\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "ZUBA.LCK"));
    EXPECT_EQ(readFile("ZUBA.SCR").substr(0, 5), "   1,");
}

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

// The game's two writes, the score file and a procedure file, failing at each
// step in turn (every one of the score file's eleven writes too), with and
// without an old file: the old file or none is left, never a half-written
// one, and no temporary file; the save says it failed, and the next one
// writes the whole file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "files/files.h"
#include "platform/file_faults.h"
#include "platform/machine.h"
#include "rules/game_state.h"
#include "tests/support/fresh_game.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct Save {
    const char* what;
    const char* file;
    bool (*save)();
    int writes;  // writeFile calls of one save
};
const Save SAVES[] = {
    {"score file", "ZUBA.SCR", writeScoreFile, 11},
    {"procedure file", "ZUBA01.TJN", writeProcedureFile, 1},
};

class WriteFaults : public ::testing::Test {
protected:
    void SetUp() override { scratch.emplace("nemotas-write-faults"); }
    void TearDown() override { scratch.reset(); }
    std::optional<ScratchDirectory> scratch;
    // A game with a best of 12 moves on stage 1 and its keys in the log.
    static void freshGame() {
        freshGameState();
        game.stageNumber = 1;
        game.bestScores.bestMoves[1] = 12;
        game.bestScores.bestDate[1] = "2026-12-20:10:00:00";
        for (int n = 1; n <= 12; ++n) game.puzzle.moveLog.entries[n] = n % 2 ? "M" : "K";
        game.puzzle.moveLog.writeIndex = 13;
    }
};

TEST_F(WriteFaults, EveryStepOfEitherSaveKeepsTheOldFileOrNone) {
    struct Fault {
        FileFaultStep step;
        const char* what;
    };
    const Fault faults[] = {{FileFaultStep::Create, "create"}, {FileFaultStep::Write, "write"},
                            {FileFaultStep::Flush, "flush"}, {FileFaultStep::Rename, "rename"}};
    for (const Save& s : SAVES) {
        for (const auto& e : fs::directory_iterator(scratch->path())) fs::remove(e.path());
        // What a save without a fault writes.
        freshGame();
        ASSERT_TRUE(s.save());
        const std::string complete = fileContents(s.file);
        ASSERT_FALSE(complete.empty());
        fs::remove(s.file);

        for (const Fault& f : faults) {
            const int passes = f.step == FileFaultStep::Write ? s.writes : 1;
            for (int pass = 0; pass < passes; ++pass)
                for (const bool hadOld : {false, true}) {
                    SCOPED_TRACE(testing::Message() << s.what << ", " << f.what << " fails after " << pass
                                                    << " passes, " << (hadOld ? "an old file" : "no old file"));
                    freshGame();
                    if (hadOld) putFile(s.file, "old bytes");
                    else fs::remove(s.file);
                    injectFileFault(f.step, pass);
                    EXPECT_FALSE(s.save()) << "the save did not fail";
                    EXPECT_EQ(lastWriteFailure().name, s.file);
                    EXPECT_FALSE(lastWriteFailure().reason.empty());
                    EXPECT_TRUE(writeLost());
                    if (hadOld) {
                        EXPECT_EQ(fileContents(s.file), "old bytes");
                        EXPECT_EQ(scratch->names(), std::set<std::string>{s.file});
                    } else {
                        EXPECT_TRUE(scratch->names().empty()) << *scratch->names().begin();
                    }
                    // Nothing is left open: the next save writes the whole file,
                    // and nothing is lost any more.
                    EXPECT_TRUE(s.save());
                    EXPECT_EQ(fileContents(s.file), complete);
                    EXPECT_FALSE(writeLost());
                    EXPECT_EQ(scratch->names(), std::set<std::string>{s.file});
                }
        }
    }
}

}  // namespace

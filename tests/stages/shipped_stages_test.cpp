// The shipped stages: each clears in exactly the optimal count recorded in its source.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <sys/wait.h>

#include "files/formats/data_set.h"
#include "files/formats/stage_format.h"
#include "tests/stages/read_file.h"
#include "tests/support/scratch_dir.h"
#include "tools/solver/solver.h"
#include "tools/stages/stage_source.h"

namespace {

const std::vector<stagesource::StageSource>& sources() {
    static const auto stages =
        stagesource::parseStageSource(readFile(NEMOTAS_SOURCE_DIR "/data/stages.txt"), "data/stages.txt");
    return stages;
}

// The stages as the game reads them from the built stage file.
const StageTable& shipped() {
    static const StageTable stages = readStageFile(readFile(NEMOTAS_DATA_DIR "/ZUBA.STG")).table;
    return stages;
}

class ShippedStage : public testing::TestWithParam<int> {};

TEST_P(ShippedStage, ClearsInExactlyItsRecordedMoves) {
    const int n = GetParam();
    const stagesource::StageSource& source = sources()[n - 1];
    const StageCodes& codes = shipped().codes[n];
    ASSERT_EQ(codes, source.codes) << "ZUBA.STG is not built from data/stages.txt";
    // Far more than any shipped stage needs: a stage made harder by mistake
    // fails here instead of running for minutes.
    solver::Options options;
    options.maxStates = 20'000'000;
    const solver::Result r = solver::solve(codes, options);
    ASSERT_EQ(r.outcome, solver::Outcome::Solved) << source.name << ": " << r.reason;
    EXPECT_EQ(r.moves, source.optimalMoves) << source.name;

    const solver::Replay replay = solver::replayKeys(codes, r.keys);
    EXPECT_EQ(replay.moves, source.optimalMoves);
    EXPECT_EQ(replay.keysUntilClear, static_cast<int>(r.keys.size()));
    // Walls, obstacles and other pieces all hold a partner back somewhere in the clear.
    EXPECT_GT(replay.heldByWall, 0) << source.name;
    EXPECT_GT(replay.heldByObstacle, 0) << source.name;
    EXPECT_GT(replay.heldByPiece, 0) << source.name;
}

// A whole number field of the game's state dump.
long long stateField(const std::string& state, const std::string& field) {
    const std::string key = "\"" + field + "\": ";
    const std::size_t at = state.find(key);
    return at == std::string::npos ? -1 : std::stoll(state.substr(at + key.size()));
}

// The solver's clear typed into the game itself: the stage's digit, then the
// keys; the state is taken at the wait after the celebration.
TEST_P(ShippedStage, ClearsInTheGameWithTheSolversKeys) {
    const int n = GetParam();
    const solver::Result r = solver::solve(shipped().codes[n]);
    ASSERT_EQ(r.outcome, solver::Outcome::Solved) << r.reason;
    std::string script = std::to_string(n % 10);
    for (const char k : r.keys) script += k == ' ' ? " SPACE" : k == '\r' ? " RETURN" : std::string(" ") + k;
    script += " state:clear.json\n";
    const ScratchDirectory scratch("nemotas-shipped-stage");
    for (const char* f : {"ZUBA.CHR", "ZUBA.STG"})
        std::filesystem::copy_file(std::string(NEMOTAS_DATA_DIR) + "/" + f, f);
    putFile("keys.txt", script);
    ASSERT_EQ(std::system("'" NEMOTAS_HEADLESS "' --keys keys.txt > out.txt 2>&1"), 0) << fileContents("out.txt");
    const std::string clear = fileContents("clear.json");
    EXPECT_EQ(stateField(clear, "stageNumber"), n);
    EXPECT_EQ(stateField(clear, "moveCount"), sources()[n - 1].optimalMoves);
    EXPECT_EQ(stateField(clear, "piecesHome"), stateField(clear, "goalTotal"));
    EXPECT_EQ(fileContents(procedureFileName("", n)), r.keys) << "a new best writes the clear's keys";
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedStage, testing::Range(1, 11));

// Other ways of searching reach the same counts:
// - the pair tables, on three threads: a bound that ever overestimated would
//   show here as a longer clear;
// - four threads sharing one table, which starts small under the colour tables
//   and grows several times on the way: the keys, read back through the renamed
//   table, still clear the stage.
struct Search {
    const char* what;
    solver::Bound bound;
    int threads;
};

class ShippedStageSearched : public testing::TestWithParam<std::tuple<int, Search>> {};

TEST_P(ShippedStageSearched, ClearsInItsRecordedMoves) {
    const auto& [n, search] = GetParam();
    solver::Options options;
    options.bound = search.bound;
    options.threads = search.threads;
    const solver::Result r = solver::solve(shipped().codes[n], options);
    ASSERT_EQ(r.outcome, solver::Outcome::Solved) << r.reason;
    EXPECT_EQ(r.pairTables, search.bound == solver::Bound::Pairs);
    EXPECT_EQ(r.moves, sources()[n - 1].optimalMoves);
    EXPECT_LE(r.startBound, r.moves);
    const solver::Replay replay = solver::replayKeys(shipped().codes[n], r.keys);
    EXPECT_EQ(replay.moves, r.moves);
    EXPECT_EQ(replay.keysUntilClear, static_cast<int>(r.keys.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Stages, ShippedStageSearched,
    testing::Combine(testing::Range(1, 11), testing::Values(Search{"pair_bound", solver::Bound::Pairs, 3},
                                                            Search{"four_threads", solver::Bound::Colours, 4})),
    [](const testing::TestParamInfo<std::tuple<int, Search>>& info) {
        return std::get<1>(info.param).what + std::string("_") + std::to_string(std::get<0>(info.param));
    });

class LaterStage : public testing::TestWithParam<int> {};

TEST_P(LaterStage, HasAColourThatMustWaitForOthers) {
    const int n = GetParam();
    EXPECT_FALSE(solver::interlockedColours(sources()[n - 1].codes).empty()) << sources()[n - 1].name;
}

INSTANTIATE_TEST_SUITE_P(Stages, LaterStage, testing::Range(3, 11));

TEST(ShippedStages, GrowLongerTowardsTheEnd) {
    std::set<std::string> names;
    for (std::size_t i = 0; i < sources().size(); ++i) {
        const stagesource::StageSource& s = sources()[i];
        names.insert(s.name);
        if (i > 0) {
            EXPECT_GT(s.optimalMoves, sources()[i - 1].optimalMoves) << s.name;
        }
    }
    EXPECT_EQ(names.size(), sources().size()) << "two stages share a name";
    EXPECT_LE(sources().front().optimalMoves, 6);
    EXPECT_GT(sources()[8].optimalMoves, 40);
    EXPECT_GT(sources()[9].optimalMoves, 40);
}

TEST(ShippedStages, SolverWritesTheProcedureFileOfAStage) {
    // The directory is made, with its parent, when it is missing.
    const std::string parent = testing::TempDir() + "procedures-made";
    const std::string dir = parent + "/inner";
    ASSERT_EQ(std::system(("rm -rf " + parent).c_str()), 0);
    const std::string command =
        std::string(NEMOTAS_SOLVE) + " --write-procedures " + dir + " " NEMOTAS_DATA_DIR "/ZUBA.STG 1 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Stage 1's clear in five moves: the keys as the game logs them, nothing else.
    EXPECT_EQ(readFile(dir + "/ZUBA01.TJN"), "HK\rH\rKP");
    EXPECT_EQ(readFile(dir + "/ZUBA02.TJN"), "") << "only the stage asked for is written";
    EXPECT_EQ(std::system(("test \"$(ls -A " + dir + ")\" = ZUBA01.TJN").c_str()), 0) << "a temporary file stays behind";
    ASSERT_EQ(std::system(("rm -rf " + parent).c_str()), 0);
}

TEST(ShippedStages, SolverSaysWhenTheProcedureDirectoryCannotBeMade) {
    // A file stands where the directory should be.
    const std::string file = testing::TempDir() + "procedures-blocked";
    ASSERT_EQ(std::system(("rm -rf " + file + " && touch " + file).c_str()), 0);
    const std::string command = std::string(NEMOTAS_SOLVE) + " --write-procedures " + file + "/inner " +
                                NEMOTAS_DATA_DIR "/ZUBA.STG 1 > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    ASSERT_EQ(std::system(("rm -f " + file).c_str()), 0);
}

}  // namespace

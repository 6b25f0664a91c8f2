// The shipped stage sets (standard, B and C): each stage clears in exactly the
// fewest moves recorded in its source, in the game too.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <sys/wait.h>

#include "files/formats/data_set.h"
#include "files/formats/stage_format.h"
#include "platform/key_table.h"
#include "tests/stages/read_file.h"
#include "tests/support/scratch_dir.h"
#include "solver/keys.h"
#include "solver/solver.h"
#include "tools/stages/stage_source.h"

namespace {

struct StageSet {
    const char* name;      // in the names of the cases
    const char* source;    // under data/
    const char* letter;    // of the game's command line; empty for the standard set
    // The span of the set: its first stage's fewest moves, and its last's.
    int firstLeast, firstMost, lastLeast, lastMost;
};

const std::array<StageSet, 3> SETS = {{
    {"standard", "stages.txt", "", 1, 6, 41, 70},
    {"B", "stages_b.txt", "b", 15, 25, 60, 70},
    {"C", "stages_c.txt", "c", 40, 50, 90, 250},
}};

// The stages whose proof takes longer than a test may (seconds on one core
// of the machine they were designed on, tools/stages/prove-sets.sh prints the
// figures): the suite replays their recorded clear and checks that the pair
// tables' bound does not pass it; the script proves them.
const std::set<std::string> PROVED_BY_SCRIPT = {};

const std::vector<stagesource::StageSource>& sources(const StageSet& set) {
    static std::map<std::string, std::vector<stagesource::StageSource>> read;
    auto [at, inserted] = read.try_emplace(set.source);
    if (inserted)
        at->second = stagesource::parseStageSource(readFile(std::string(NEMOTAS_SOURCE_DIR "/data/") + set.source),
                                                   set.source);
    return at->second;
}

// The data set's part of the names of its files: "_B" for the letter b.
std::string suffixOf(const StageSet& set) { return dataSetSuffixOf(set.letter).value_or(""); }

std::string setFileName(const StageSet& set) { return stageFileName(suffixOf(set)); }

const StageTable& built(const StageSet& set) {
    static std::map<std::string, StageTable> read;
    auto [at, inserted] = read.try_emplace(set.source);
    if (inserted) at->second = readStageFile(readFile(std::string(NEMOTAS_DATA_DIR "/") + setFileName(set))).table;
    return at->second;
}

struct Case {
    int set;    // index in SETS
    int stage;  // 1..10
    const StageSet& stageSet() const { return SETS[static_cast<std::size_t>(set)]; }
    const stagesource::StageSource& source() const { return sources(stageSet())[static_cast<std::size_t>(stage - 1)]; }
    const StageCodes& codes() const { return built(stageSet()).codes[stage]; }
    std::string name() const { return std::string(stageSet().name) + (stage < 10 ? "_0" : "_") + std::to_string(stage); }
    bool provedHere() const { return PROVED_BY_SCRIPT.count(name()) == 0; }
};

std::vector<Case> cases(bool onlyProvedHere, int firstStage = 1) {
    std::vector<Case> all;
    for (int s = 0; s < static_cast<int>(SETS.size()); ++s)
        for (int n = firstStage; n <= STAGE_COUNT; ++n)
            if (!onlyProvedHere || Case{s, n}.provedHere()) all.push_back({s, n});
    return all;
}

std::string caseName(const testing::TestParamInfo<Case>& info) { return info.param.name(); }

// Failures name the case, not its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name(); }
void PrintTo(const StageSet& s, std::ostream* out) { *out << s.name; }

class ShippedStage : public testing::TestWithParam<Case> {};

// The clear recorded beside the fewest moves: the solver's, played by the
// game's own rule. It uses walls, obstacles and other pieces to hold a partner
// back somewhere.
TEST_P(ShippedStage, RecordedClearTakesItsRecordedMoves) {
    const Case& c = GetParam();
    const stagesource::StageSource& source = c.source();
    ASSERT_EQ(c.codes(), source.codes) << setFileName(c.stageSet()) << " is not built from data/" << c.stageSet().source;
    EXPECT_EQ(built(c.stageSet()).names[c.stage], source.name);
    ASSERT_FALSE(source.clear.empty()) << source.name << ": no clear recorded";
    const solver::Replay replay = solver::replayKeys(c.codes(), source.clear);
    EXPECT_EQ(replay.moves, source.optimalMoves) << source.name;
    EXPECT_EQ(replay.keysUntilClear, static_cast<int>(source.clear.size())) << source.name;
    EXPECT_GT(replay.heldByWall, 0) << source.name;
    EXPECT_GT(replay.heldByObstacle, 0) << source.name;
    EXPECT_GT(replay.heldByPiece, 0) << source.name;
}

// The recorded clear typed into the game itself, with the set's letter on the
// command line: the stage's digit, then the keys; the state is taken at the
// wait after the celebration, and the clear is the set's new best.
TEST_P(ShippedStage, ClearsInTheGameWithTheRecordedKeys) {
    const Case& c = GetParam();
    const std::string& keys = c.source().clear;
    ASSERT_FALSE(keys.empty());
    const std::string script = std::to_string(c.stage % 10) + " " + keytable::scriptWords(keys) + " state:clear.json\n";
    const ScratchDirectory scratch("nemotas-shipped-stage");
    for (const std::string& f : {std::string("ZUBA.CHR"), setFileName(c.stageSet())})
        std::filesystem::copy_file(std::string(NEMOTAS_DATA_DIR) + "/" + f, f);
    putFile("keys.txt", script);
    const std::string command =
        std::string("'") + NEMOTAS_HEADLESS + "' --keys keys.txt -- " + c.stageSet().letter + " > out.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << fileContents("out.txt");
    const std::string clear = fileContents("clear.json");
    const auto field = [&](const std::string& name) {
        const std::string key = "\"" + name + "\": ";
        const std::size_t at = clear.find(key);
        return at == std::string::npos ? -1 : std::stoll(clear.substr(at + key.size()));
    };
    EXPECT_EQ(field("stageNumber"), c.stage);
    EXPECT_EQ(field("moveCount"), c.source().optimalMoves);
    EXPECT_EQ(field("piecesHome"), field("goalTotal"));
    EXPECT_EQ(fileContents(procedureFileName(suffixOf(c.stageSet()), c.stage)), keys) << "a new best writes the clear's keys";
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedStage, testing::ValuesIn(cases(false)), caseName);

// The solver proves the recorded count the fewest, and its own clear takes
// exactly that many moves. Far more states are allowed than any of these
// stages needs: a stage made harder by mistake fails here instead of running
// for minutes. Two threads, as on the smallest machine the suite runs on: a
// search on more threads expands more states for the same proof, and the
// cases run side by side anyway.
class ProvedStage : public testing::TestWithParam<Case> {};

TEST_P(ProvedStage, SolverFindsNoShorterClear) {
    const Case& c = GetParam();
    solver::Options options;
    options.maxStates = 20'000'000;
    options.threads = 2;
    const solver::Result r = solver::solve(c.codes(), options);
    ASSERT_EQ(r.outcome, solver::Outcome::Solved) << c.source().name << ": " << r.reason;
    EXPECT_EQ(r.moves, c.source().optimalMoves) << c.source().name;
    const solver::Replay replay = solver::replayKeys(c.codes(), r.keys);
    EXPECT_EQ(replay.moves, c.source().optimalMoves);
    EXPECT_EQ(replay.keysUntilClear, static_cast<int>(r.keys.size()));
}

INSTANTIATE_TEST_SUITE_P(Stages, ProvedStage, testing::ValuesIn(cases(true)), caseName);

// The stages proved by the script: the bound the pair tables give at the
// start never passes the recorded count (a recorded count below the true
// fewest would show here when the bound is above it).
class LongStage : public testing::TestWithParam<Case> {};

TEST_P(LongStage, PairBoundDoesNotPassItsRecordedMoves) {
    const Case& c = GetParam();
    solver::Options options;
    options.bound = solver::Bound::Pairs;
    options.maxStates = 1;
    const solver::Result r = solver::solve(c.codes(), options);
    ASSERT_TRUE(r.pairTables);
    EXPECT_GT(r.startBound, 0);
    EXPECT_LE(r.startBound, c.source().optimalMoves) << c.source().name;
}

std::vector<Case> longCases() {
    std::vector<Case> out;
    for (const Case& c : cases(false))
        if (!c.provedHere()) out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Stages, LongStage, testing::ValuesIn(longCases()), caseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LongStage);

// Other ways of searching reach the same counts on the standard set (these
// test the solver more than the stages, and the colour tables alone take
// seconds on several stages of the other sets; the thread sanitizer runs
// them too):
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

std::vector<Case> standardCases() {
    std::vector<Case> out;
    for (const Case& c : cases(true))
        if (c.set == 0) out.push_back(c);
    return out;
}

class ShippedStageSearched : public testing::TestWithParam<std::tuple<Case, Search>> {};

TEST_P(ShippedStageSearched, ClearsInItsRecordedMoves) {
    const auto& [c, search] = GetParam();
    solver::Options options;
    options.bound = search.bound;
    options.threads = search.threads;
    const solver::Result r = solver::solve(c.codes(), options);
    ASSERT_EQ(r.outcome, solver::Outcome::Solved) << r.reason;
    EXPECT_EQ(r.pairTables, search.bound == solver::Bound::Pairs);
    EXPECT_EQ(r.moves, c.source().optimalMoves);
    EXPECT_LE(r.startBound, r.moves);
    const solver::Replay replay = solver::replayKeys(c.codes(), r.keys);
    EXPECT_EQ(replay.moves, r.moves);
    EXPECT_EQ(replay.keysUntilClear, static_cast<int>(r.keys.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Stages, ShippedStageSearched,
    testing::Combine(testing::ValuesIn(standardCases()), testing::Values(Search{"pair_bound", solver::Bound::Pairs, 3},
                                                                      Search{"four_threads", solver::Bound::Colours, 4})),
    [](const testing::TestParamInfo<std::tuple<Case, Search>>& info) {
        return std::get<1>(info.param).what + std::string("_") + std::get<0>(info.param).name();
    });

class LaterStage : public testing::TestWithParam<Case> {};

TEST_P(LaterStage, HasAColourThatMustWaitForOthers) {
    const Case& c = GetParam();
    EXPECT_FALSE(solver::interlockedColours(c.source().codes).empty()) << c.source().name;
}

INSTANTIATE_TEST_SUITE_P(Stages, LaterStage, testing::ValuesIn(cases(false, 2)), caseName);

class ShippedSet : public testing::TestWithParam<StageSet> {};

TEST_P(ShippedSet, GrowsLongerTowardsTheEnd) {
    const std::vector<stagesource::StageSource>& stages = sources(GetParam());
    ASSERT_EQ(stages.size(), static_cast<std::size_t>(STAGE_COUNT));
    for (std::size_t i = 1; i < stages.size(); ++i) EXPECT_GT(stages[i].optimalMoves, stages[i - 1].optimalMoves) << stages[i].name;
    EXPECT_GE(stages.front().optimalMoves, GetParam().firstLeast);
    EXPECT_LE(stages.front().optimalMoves, GetParam().firstMost);
    EXPECT_GE(stages.back().optimalMoves, GetParam().lastLeast);
    EXPECT_LE(stages.back().optimalMoves, GetParam().lastMost);
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedSet, testing::ValuesIn(SETS),
                         [](const testing::TestParamInfo<StageSet>& info) { return std::string(info.param.name); });

// Across the three sets no two stages share a name, a board or even the
// placement of their obstacles.
TEST(ShippedStages, NoTwoShareANameOrALayout) {
    std::map<std::string, std::string> names, boards, layouts;
    for (const Case& c : cases(false)) {
        const stagesource::StageSource& s = c.source();
        BoardPicture obstacles;
        obstacles.obstacle = s.picture.obstacle;
        for (auto [seen, key] : {std::pair{&names, s.name}, std::pair{&boards, compactBoard(s.picture)},
                                 std::pair{&layouts, compactBoard(obstacles)}}) {
            const auto [at, inserted] = seen->try_emplace(key, c.name());
            EXPECT_TRUE(inserted) << c.name() << " and " << at->second << " share " << key;
        }
    }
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

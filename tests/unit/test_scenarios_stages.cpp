// Whole-game runs on stages of their own: the stage a clear or an L sets up
// again is the one last chosen (stage 10 above all, whose key is 0), and the
// key list opens as often as HELP is pressed.
#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/support/headless_run.h"

using namespace testrun;

namespace {

// Stage n: colour 1 at (x, y) and (x + 3, y), its goals between them, so that
// RIGHT clears it; every stage starts on a cell of its own.
StageSpec oneMoveStage(int n) {
    const int x = n <= 6 ? 2 : 3;
    const int y = n <= 6 ? n : n - 6;
    return colourOneStage(10 * x + y, 10 * (x + 3) + y, 10 * (x + 1) + y, 10 * (x + 2) + y);
}

class StageScenario : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        useShippedSprites();
        std::vector<StageSpec> stages;
        for (int n = 1; n <= 10; ++n) stages.push_back(oneMoveStage(n));
        useStages(stages);
    }
    // The start cell of colour 1, index 1.
    static std::pair<long long, long long> firstPiece(const std::string& state) {
        const auto p = stateNumbers(state, "piecePos");
        return {p.at(0), p.at(1)};
    }
    static std::pair<long long, long long> startOf(int n) {
        const int code = oneMoveStage(n).pieces[0];
        return {code / 10, code % 10};
    }
};

struct StageKey {
    const char* key;
    int stage;
};

void PrintTo(const StageKey& c, std::ostream* os) { *os << "key " << c.key; }

class AgainAfter : public StageScenario, public testing::WithParamInterface<StageKey> {};

TEST_P(AgainAfter, AClearAndAnLSetUpTheStageLastChosen) {
    const StageKey k = GetParam();
    // Chosen, cleared (a new best, so its procedure file is written), set up
    // again; then a move, and L: the stage is set up again and its replay clears it.
    const Result r = run(std::string(k.key) +
                         " RIGHT state:cleared.json SPACE state:again.json UP L state:replayed.json SPACE state:end.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string cleared = readFile("cleared.json");
    EXPECT_EQ(stateNumber(cleared, "stageNumber"), k.stage);
    EXPECT_EQ(stateNumber(cleared, "piecesHome"), 2);
    EXPECT_EQ(readFile(k.stage == 10 ? "ZUBA10.TJN" : "ZUBA0" + std::to_string(k.stage) + ".TJN"), "M");
    const std::string again = readFile("again.json");
    EXPECT_EQ(stateNumber(again, "stageNumber"), k.stage);
    EXPECT_EQ(firstPiece(again), startOf(k.stage));
    EXPECT_EQ(stateNumber(again, "moveCount"), 0);
    const std::string replayed = readFile("replayed.json");
    EXPECT_EQ(stateNumber(replayed, "stageNumber"), k.stage);
    EXPECT_EQ(stateNumber(replayed, "moveCount"), 1);
    EXPECT_EQ(stateNumber(replayed, "piecesHome"), 2);
    EXPECT_EQ(stateString(replayed, "moveLog"), "M");
    const std::string end = readFile("end.json");
    EXPECT_EQ(firstPiece(end), startOf(k.stage));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, AgainAfter,
                         testing::Values(StageKey{"0", 10}, StageKey{"9", 9}, StageKey{"1", 1}, StageKey{"7", 7}),
                         [](const testing::TestParamInfo<StageKey>& info) {
                             return "stage" + std::to_string(info.param.stage);
                         });

// A board that stands cleared before its first move: a stage without goals,
// as a stage file that is empty or cut leaves it, or one whose pieces start on
// their goals. The first key clears it, in 0 moves or in the move it made; the
// clear plays as ever but proves nothing, so the real bests and replays of
// stages 1 and 2 stay, also through Q.
struct ClearedAtOnceCase {
    const char* what;
    std::string stageFile;  // in place of the stages the bests were made on
    const char* key;        // the first key on it
};
void PrintTo(const ClearedAtOnceCase& c, std::ostream* os) { *os << c.what; }

class ClearedAtOnce : public StageScenario, public testing::WithParamInterface<ClearedAtOnceCase> {};

TEST_P(ClearedAtOnce, RecordsNoBestAndKeepsTheReplay) {
    const ClearedAtOnceCase& c = GetParam();
    // Bests of 3 moves (away and back, then home) on stages 1 and 2.
    ASSERT_EQ(run("LEFT RIGHT RIGHT SPACE 2 LEFT RIGHT RIGHT SPACE q\n").status, 0);
    const std::string scores = readFile("ZUBA.SCR");
    ASSERT_EQ(scores.substr(0, 5), "   3,");
    writeFile("ZUBA.STG", c.stageFile);
    const Result r = run(std::string(c.key) + " text:clear.txt state:clear.json SPACE q\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(textRow(readFile("clear.txt"), 20).find("クリアです！よくやったね"), std::string::npos) << c.what;
    EXPECT_EQ(stateNumbers(readFile("clear.json"), "bestMoves").at(0), 3);
    EXPECT_EQ(stateNumbers(readFile("clear.json"), "bestMoves").at(1), 3);
    EXPECT_EQ(readFile("ZUBA.SCR"), scores);
    EXPECT_EQ(readFile("ZUBA01.TJN"), "KMM");
    EXPECT_EQ(readFile("ZUBA02.TJN"), "KMM");
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, ClearedAtOnce,
    testing::Values(ClearedAtOnceCase{"an empty stage file", "", "x"},
                    ClearedAtOnceCase{"a stage file cut after stage 1",
                                      stageFileText({oneMoveStage(1)}).substr(0, stageFileText({oneMoveStage(1)}).find('\n') + 1),
                                      "2"},
                    ClearedAtOnceCase{"a stage without goals, its first key a move",
                                      stageFileText({colourOneStage(34, 64, 0, 0)}), "RIGHT"},
                    ClearedAtOnceCase{"pieces that start on their goals",
                                      stageFileText({colourOneStage(34, 44, 34, 44)}), "x"}),
    NamedByWhat());

TEST_F(StageScenario, HelpOpensEveryTimeItIsPressed) {
    // In the key-wait loop, in the middle of a slide, and once more: the trap
    // is on again after each overlay.
    const Result r = run("HELP text:1.txt x HELP text:2.txt x RIGHT steps:100 HELP text:3.txt x idle:5 HELP text:4.txt x\n");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* f : {"1.txt", "2.txt", "3.txt", "4.txt"}) {
        EXPECT_NE(textRow(readFile(f), 14).find("**** Key Operation ****"), std::string::npos) << f;
    }
    EXPECT_NE(textRow(r.text, 14).find("Your Best Scores & Date"), std::string::npos);
}

}  // namespace

namespace {

// Started where its data files are not, the runner says in English which
// file it needs and the folder it looked in, ends with status 1, and writes
// no state, no hint and no lock: nothing of a game that never began.
class MissingData : public Scenario, public testing::WithParamInterface<bool> {};

TEST_P(MissingData, TheRunnerSaysWhatItNeedsAndWritesNothing) {
    const bool withSprites = GetParam();
    if (withSprites) useShippedSprites();
    const Result r = run("UP state:early.json hint:hint.json\n", "--hint-budget 50");
    EXPECT_EQ(r.status, 1);
    const std::string missing = withSprites ? "ZUBA.STG" : "ZUBA.CHR";
    // The folder by its whole name (under Wine a Windows one: Z: and back slashes).
    const std::size_t said = r.err.find(missing + " is not in ");
    EXPECT_NE(said, std::string::npos) << r.err;
    EXPECT_NE(r.err.find(dir.filename().string() + ":", said), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(withSprites ? "ステージデータがありません" : "キャラクタデータがありません"), std::string::npos) << r.err;
    EXPECT_EQ(r.state, "");
    for (const char* file : {"out.state", "early.json", "hint.json", "ZUBA.LCK"}) EXPECT_FALSE(exists(file)) << file;
}
INSTANTIATE_TEST_SUITE_P(Scenarios, MissingData, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "no_stages" : "no_sprites"; });

}  // namespace

namespace {

// A hint is always for the position where the game has come to rest: one
// asked during the banner is for stage 1's start, one asked during a replay
// for the position the replay leaves, as if its keys had been typed.
TEST_F(StageScenario, AHintIsForThePositionWhereTheGameComesToRest) {
    writeFile("ZUBA01.TJN", " ");  // a replay of one Space: Nemo-chan on colour 2
    const struct {
        const char* script;
        const char* same;
    } cases[] = {
        {"hint:asked.json\n", "idle:3 hint:asked.json\n"},
        {"L hint:asked.json\n", "SPACE hint:asked.json\n"},
        {"L steps:50 hint:asked.json\n", "SPACE hint:asked.json\n"},  // asked in the middle of the replay
    };
    for (const auto& c : cases) {
        ASSERT_EQ(run(c.script, "--hint-budget 500").status, 0) << c.script;
        const std::string asked = readFile("asked.json");
        ASSERT_EQ(run(c.same, "--hint-budget 500").status, 0) << c.same;
        EXPECT_EQ(asked, readFile("asked.json")) << c.script << " against " << c.same;
        EXPECT_NE(asked.find("\"kind\": \"fewest\""), std::string::npos) << asked;
    }
}

}  // namespace

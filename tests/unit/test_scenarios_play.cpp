// Whole-game runs through nemotas-headless: moves, selection, stages, the log,
// the idle timeline and the start-up screen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/headless_run.h"
#include "tests/support/case_name.h"

using namespace testrun;

namespace {

// Reads a file of the source tree, not of the scenario's own directory, in binary so that line
// ends reach the comparison unchanged. A file that cannot be opened gives an empty string, not an
// error, so a wrong path shows up only as a failed comparison.
std::string readSource(const std::string& relative) {
    std::ifstream in(std::string(NEMOTAS_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each test built on this fixture places its stages, runs a script of keys and dump commands
// through the headless program, and then checks what was left behind: state dumps, screen text,
// tones and exit status. A dump records the moment where it stands in the script, so its place
// among the keys matters.
class Play : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        useShippedSprites();
    }
    // piecePos as 24 numbers: colour c index i at 4(c-1) + 2(i-1).
    static std::pair<long long, long long> piece(const std::string& state, int colour, int index) {
        const auto p = stateNumbers(state, "piecePos");
        // Colour and index both count from 1. Colour 1 index 2 starts at 2, and colour 2 index 1
        // at 4.
        const std::size_t at = 4 * (colour - 1) + 2 * (index - 1);
        // A dump with too few numbers gives (-1, -1), which is no cell of the board, so the
        // caller's comparison fails instead of reading past the end.
        if (p.size() < at + 2) return {-1, -1};
        return {p[at], p[at + 1]};
    }
    static int bells(const std::string& tones) {
        int n = 0;
        for (const Tone& t : parseTones(tones)) n += t.frequency == "bell";
        return n;
    }
};

// One row of the move table. Cells are two digits, column then row, so 34 is (3, 4), while the
// expected positions are written as pairs. The count, log and bells are separate fields because a
// refused move can still leave its key in the log.
struct MoveCase {
    const char* what;
    int piece1, piece2;
    std::vector<int> obstacles;
    const char* key;
    std::pair<long long, long long> expect1, expect2;
    int moves;
    const char* log;
    int bells;
};
// GoogleTest finds this by overload and prints the case's name where it would otherwise dump the
// struct's bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.what; }

class Moves : public Play, public ::testing::WithParamInterface<MoveCase> {};

// The controlled piece goes one cell the way of the key and its partner one cell the opposite way.
// A partner that is held stays put and the move still counts; a controlled piece that is held
// stops both. The goals (1, 1) and (1, 2) lie off every path in the table, so no case clears the
// stage.
TEST_P(Moves, FollowTheMirroredRule) {
    const MoveCase& c = GetParam();
    // A colour-2 piece stands at (5, 3) so that a partner can be held back by it.
    StageSpec s = colourOneStage(c.piece1, c.piece2, 11, 12, c.obstacles);
    // In the case with 33 and 63, RIGHT takes the first piece to (4, 3), while the partner would
    // go left onto this piece at (5, 3) and so stays at (6, 3).
    s.pieces[2] = 53;
    useStages({s});
    const Result r = run(std::string(c.key) + " state:s.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string st = readFile("s.json");
    EXPECT_EQ(piece(st, 1, 1), c.expect1) << c.what;
    EXPECT_EQ(piece(st, 1, 2), c.expect2) << c.what;
    EXPECT_EQ(stateNumber(st, "moveCount"), c.moves) << c.what;
    EXPECT_EQ(stateString(st, "moveLog"), c.log) << c.what;
    EXPECT_EQ(bells(r.tones), c.bells) << c.what;
}

// With 34 and 54, RIGHT sends both towards (4, 4): neither moves, the count stays 0 and the bell
// sounds, yet the log reads "M". With 34 and 24 the partner moves away from the controlled piece,
// from (2, 4) to (1, 4).
INSTANTIATE_TEST_SUITE_P(
    Scenarios, Moves,
    ::testing::Values(
        MoveCase{"mirrored move", 34, 64, {}, "RIGHT", {4, 4}, {5, 4}, 1, "M", 0},
        MoveCase{"mirrored vertical move", 34, 36, {}, "UP", {3, 3}, {3, 7}, 1, "H", 0},
        MoveCase{"partner held by the wall", 34, 14, {}, "RIGHT", {4, 4}, {1, 4}, 1, "M", 0},
        MoveCase{"partner held by an obstacle", 34, 64, {54}, "RIGHT", {4, 4}, {6, 4}, 1, "M", 0},
        MoveCase{"partner held by another piece", 33, 63, {}, "RIGHT", {4, 3}, {6, 3}, 1, "M", 0},
        MoveCase{"both would enter one cell", 34, 54, {}, "RIGHT", {3, 4}, {5, 4}, 0, "M", 1},
        MoveCase{"first cell blocked by the wall", 14, 64, {}, "LEFT", {1, 4}, {6, 4}, 0, "", 1},
        MoveCase{"first cell blocked by an obstacle", 34, 64, {44}, "RIGHT", {3, 4}, {6, 4}, 0, "", 1},
        MoveCase{"partner directly behind", 34, 24, {}, "RIGHT", {4, 4}, {1, 4}, 1, "M", 0},
        MoveCase{"partner diagonally ahead", 34, 45, {}, "RIGHT", {4, 4}, {3, 5}, 1, "M", 0},
        MoveCase{"capital letter moves like a cursor key", 34, 64, {}, "M", {4, 4}, {5, 4}, 1, "M", 0},
        MoveCase{"small letter does nothing", 34, 64, {}, "m", {3, 4}, {6, 4}, 0, "", 0}),
    NamedByWhat());

// The pieces at (3, 4) and (5, 4) would both enter (4, 4), so RIGHT is refused. The comparison run
// presses x, a key without effect, so that both pictures are taken after one key.
TEST_F(Play, RefusedMoveLeavesTheScreenAsItWas) {
    useStages({colourOneStage(34, 54, 11, 12)});
    const Result before = run("x screen:a.png\n");
    const Result after = run("RIGHT screen:b.png\n");
    ASSERT_EQ(after.status, 0) << after.err;
    const auto a = pngPixels(readFile("a.png"));
    const auto b = pngPixels(readFile("b.png"));
    ASSERT_EQ(a.size(), 640u * 400 * 3);
    // The sizes must agree before the comparison below, because std::equal is given no end for the
    // second picture.
    ASSERT_EQ(b.size(), a.size());
    // Above the bottom text row (where the refused key's log position shows)
    // not one pixel differs from a run whose key did nothing.
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 640 * 384 * 3, b.begin()));
    EXPECT_EQ(textRow(after.text, 10), textRow(before.text, 10));  // the move count
}

TEST_F(Play, MoveSlidesWithTwoTonesAndShowsTheCount) {
    useStages({colourOneStage(34, 64, 11, 12)});
    const Result r = run("RIGHT text:t.txt\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto tones = parseTones(r.tones);
    // Stops the test here if a tone is missing, since the next lines index the list.
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].frequency, "800");
    EXPECT_EQ(tones[1].frequency, "1600");
    // The slide lasts about a quarter of a second.
    EXPECT_NEAR(tones[1].startMs - tones[0].startMs, 250, 60);
    // The count is drawn in full-width digits, so an ASCII 1 would not be found.
    EXPECT_NE(textRow(readFile("t.txt"), 10).find("１"), std::string::npos);
}

// The colour advances first and the index changes only after colour 6. From (1, 1) the first press
// gives colour 2, the sixth wraps to colour 1 index 2, and the twelfth is back at the start.
TEST_F(Play, SpaceVisitsAllTwelvePiecesInOrder) {
    useStages({colourOneStage(34, 64, 11, 12)});
    std::string script;
    // One run with a dump after each press, so that every step of the cycle is seen and not just
    // its end.
    for (int n = 1; n <= 12; ++n) script += "SPACE state:s" + std::to_string(n) + ".json\n";
    const Result r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    const int order[12][2] = {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {1, 2},
                              {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {1, 1}};
    for (int n = 1; n <= 12; ++n) {
        const std::string st = readFile("s" + std::to_string(n) + ".json");
        EXPECT_EQ(stateNumber(st, "controlledColour"), order[n - 1][0]) << "press " << n;
        EXPECT_EQ(stateNumber(st, "controlledIndex"), order[n - 1][1]) << "press " << n;
        EXPECT_EQ(stateNumber(st, "moveCount"), 0);
    }
    // Selections are logged as their own key, here twelve blanks, although they leave the move
    // count at 0.
    EXPECT_EQ(stateString(readFile("s12.json"), "moveLog"), std::string(12, ' '));
    // Each selection sounds 1200 Hz then 1000 Hz.
    const auto tones = parseTones(r.tones);
    ASSERT_EQ(tones.size(), 24u);
    EXPECT_EQ(tones[0].frequency, "1200");
    EXPECT_EQ(tones[1].frequency, "1000");
}

// RETURN switches between the two pieces of one colour, sounding two tones each time.
TEST_F(Play, ReturnTwiceComesBackToTheSamePiece) {
    useStages({colourOneStage(34, 64, 11, 12)});
    const Result r = run("RETURN state:a.json RETURN state:b.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(stateNumber(readFile("a.json"), "controlledIndex"), 2);
    EXPECT_EQ(stateNumber(readFile("b.json"), "controlledIndex"), 1);
    const auto tones = parseTones(r.tones);
    ASSERT_EQ(tones.size(), 4u);
    EXPECT_EQ(tones[0].frequency, "760");
    EXPECT_EQ(tones[1].frequency, "1000");
}

TEST_F(Play, DigitKeysChooseStagesAndZeroIsStageTen) {
    std::vector<StageSpec> stages(10, colourOneStage(34, 66, 11, 12));
    // The vector counts from 0, so stage 3 is element 2 and stage 10 is element 9. Both get a
    // first piece that differs from the other stages' 34, so that the piece's position proves
    // which stage was loaded.
    stages[2] = colourOneStage(23, 66, 11, 12);
    stages[9] = colourOneStage(45, 66, 11, 12);
    useStages(stages);
    const Result r = run("0 state:a.json text:a.txt 3 state:b.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(stateNumber(readFile("a.json"), "stageNumber"), 10);
    EXPECT_EQ(piece(readFile("a.json"), 1, 1), std::make_pair(4LL, 5LL));
    EXPECT_NE(textRow(readFile("a.txt"), 6).find("Challenge  No.10 Stage!"), std::string::npos);
    EXPECT_EQ(stateNumber(readFile("b.json"), "stageNumber"), 3);
    EXPECT_EQ(piece(readFile("b.json"), 1, 1), std::make_pair(2LL, 3LL));
}

// The log holds 2000 keys. After the 2000th RETURN the write index is back at 1 with the log full;
// the SPACE that follows overwrites the oldest key and moves the index to 2, leaving one blank and
// 1999 returns.
TEST_F(Play, TheLogWrapsAfterTwoThousandKeys) {
    useStages({colourOneStage(34, 64, 11, 12)});
    std::string script;
    for (int n = 1; n <= 1999; ++n) script += "RETURN\n";
    script += "RETURN state:a.json text:a.txt colours:a.col\nSPACE state:b.json\n";
    const Result r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string a = readFile("a.json");
    EXPECT_EQ(stateNumber(a, "writeIndex"), 1);
    EXPECT_EQ(stateString(a, "moveLog"), std::string(2000, '\r'));
    // The field shows 1 in red, followed by /2000 in blue.
    const std::string row = textRow(readFile("a.txt"), 25);
    EXPECT_NE(row.find("   1/2000"), std::string::npos) << row;
    // Nine columns from column 69: three dots for the blanks, one 4 for the digit and five 1s for
    // "/2000".
    EXPECT_EQ(textRow(readFile("a.col"), 25).substr(68, 9), "...411111");
    const std::string b = readFile("b.json");
    EXPECT_EQ(stateNumber(b, "writeIndex"), 2);
    EXPECT_EQ(stateString(b, "moveLog"), " " + std::string(1999, '\r'));
}

// An empty script leaves the first screen as the final one. It is compared whole with the
// fixtures, so a single changed character or colour fails the test.
TEST_F(Play, StartUpScreenText) {
    useStages({colourOneStage(34, 64, 44, 54)});
    const Result r = run("");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.text, readSource("tests/fixtures/startup.text"));
    EXPECT_EQ(r.colours, readSource("tests/fixtures/startup.colours"));
}

TEST_F(Play, DataSetLetterSelectsOtherFiles) {
    useStages({colourOneStage(34, 64, 11, 12)});
    writeFile("ZUBA_B.STG", stageFileText({colourOneStage(45, 64, 11, 12)}));
    // The argument has leading blanks and a small letter, yet must select the suffix "_B". The
    // piece at 45 instead of 34 shows that the stages came from the second file, and the score
    // file written at q must carry the suffix too.
    const Result r = run("state:s.json q\n", "-- '  b'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string st = readFile("s.json");
    EXPECT_EQ(stateString(st, "dataSetSuffix"), "_B");
    EXPECT_EQ(piece(st, 1, 1), std::make_pair(4LL, 5LL));
    EXPECT_TRUE(exists("ZUBA_B.SCR"));
    EXPECT_FALSE(exists("ZUBA.SCR"));
}

TEST_F(Play, DataSetCharacterMustBeALetterOrDigit) {
    useStages({colourOneStage(34, 64, 11, 12)});
    const Result r = run("q\n", "-- '../x'");
    // A refused argument ends with status 2, unlike the status 1 of a missing data file.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("英字か数字"), std::string::npos) << r.err;
    EXPECT_FALSE(exists("ZUBA..SCR"));
}

struct LoaderCase {
    const char* what;
    bool sprites, stages;
    const char* message;
};
void PrintTo(const LoaderCase& c, std::ostream* os) { *os << c.what; }

class Loaders : public Play, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(Loaders, EndWithTheirMessage) {
    const LoaderCase& c = GetParam();
    // SetUp has already placed the sprites, so they are removed first and put back only for the
    // case that wants them.
    std::filesystem::remove(dir / "ZUBA.CHR");
    if (c.sprites) useShippedSprites();
    if (c.stages) useStages({colourOneStage(34, 64, 11, 12)});
    const Result r = run("q\n");
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The message must appear both on the error stream and on the game's own screen.
    EXPECT_NE(r.text.find(c.message), std::string::npos) << r.text;
    EXPECT_FALSE(exists("ZUBA.SCR"));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Loaders,
                         ::testing::Values(LoaderCase{"no sprite file", false, true, "キャラクタデータがありません"},
                                           LoaderCase{"no stage file", true, false, "ステージデータがありません"}),
    NamedByWhat());

// The idle timeline counts passes of the key-wait loop.
TEST_F(Play, IdleSweepsComeAtTheirPassCounts) {
    useStages({colourOneStage(34, 64, 11, 12)});
    // The dumps stand one pass before and right at each sweep. The counter runs 32000, 44000,
    // 56000 and 57000 for the first four; the fourth puts it back to 55000, so the next two come
    // at 56000 and 57000 again.
    const Result r = run(
        "idle:31999 state:a.json tones:a.tones idle:1 state:b.json tones:b.tones\n"
        "idle:11999 tones:c.tones idle:1 tones:d.tones\n"
        "idle:11999 tones:e.tones idle:1 tones:f.tones\n"
        "idle:999 tones:g.tones idle:1 state:h.json tones:h.tones\n"
        "idle:999 tones:i.tones idle:1 tones:j.tones\n"
        "idle:1000 tones:k.tones state:k.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(stateNumber(readFile("a.json"), "idleCounter"), 31999);
    EXPECT_EQ(stateNumber(readFile("b.json"), "idleCounter"), 32000);
    struct Sweep {
        const char* before;
        const char* after;
        int tones;
        const char* first;
        const char* last;
    };
    // The last row has no dump one pass earlier, so it proves that the sweep came within those
    // 1000 passes, not on which one.
    const Sweep sweeps[] = {{"a.tones", "b.tones", 11, "1200", "1000"},
                            {"c.tones", "d.tones", 11, "1000", "800"},
                            {"e.tones", "f.tones", 26, "500", "400"},
                            {"g.tones", "h.tones", 26, "600", "500"},
                            {"i.tones", "j.tones", 26, "500", "400"},
                            {"j.tones", "k.tones", 26, "600", "500"}};
    for (const Sweep& s : sweeps) {
        const auto before = parseTones(readFile(s.before));
        const auto after = parseTones(readFile(s.after));
        // Each dump holds all tones since the start, so the new sweep begins at index
        // before.size(). The size is asserted first because that index is read next.
        ASSERT_EQ(after.size(), before.size() + s.tones) << s.after;
        EXPECT_EQ(after[before.size()].frequency, s.first) << s.after;
        EXPECT_EQ(after.back().frequency, s.last) << s.after;
    }
    // Step 4 sets the counter back to 55000, so 3 and 4 take turns every 1000 passes.
    EXPECT_EQ(stateNumber(readFile("h.json"), "idleCounter"), 55000);
    EXPECT_EQ(stateNumber(readFile("k.json"), "idleCounter"), 55000);
    // The first sweep of eleven 0.1-tick tones lasts about 60 ms.
    const auto b = parseTones(readFile("b.tones"));
    // Eleven tones of 0.1 tick make 1.1 ticks, and at about 54.9 ms a tick that is 60.4 ms.
    EXPECT_NEAR(b.back().startMs + b.back().durationMs - b.front().startMs, 60.4, 1.0);
}

TEST_F(Play, WakeUpPlaysOnlyAfterFiftyThousandPasses) {
    useStages({colourOneStage(34, 64, 11, 12)});
    // The threshold itself counts: 49999 passes stay silent and 50000 wake.
    for (const auto& [idle, wakes] : {std::pair{49999, false}, std::pair{50000, true}}) {
        const Result r = run("idle:" + std::to_string(idle) + " RETURN\n");
        ASSERT_EQ(r.status, 0) << r.err;
        int wakeTones = 0;
        // Counted by frequency, because both runs have already sounded the idle sweeps at 32000
        // and 44000 passes.
        for (const Tone& t : parseTones(r.tones)) wakeTones += t.frequency == "1500";
        EXPECT_EQ(wakeTones, wakes ? 10 : 0) << "after " << idle << " idle passes";
        // The selection's own tones come after the wake-up.
        EXPECT_EQ(parseTones(r.tones).back().frequency, "1000");
    }
}

TEST_F(Play, KeysTypedDuringAMoveAreDropped) {
    useStages({colourOneStage(34, 64, 11, 12)});
    // Twenty steps after RIGHT the slide is still going on, so LEFT arrives in the middle of it.
    // Had it been kept for later, the count would be 2 and the log would hold a second key.
    const Result r = run("RIGHT steps:20 LEFT state:s.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string st = readFile("s.json");
    EXPECT_EQ(stateNumber(st, "moveCount"), 1);
    EXPECT_EQ(stateString(st, "moveLog"), "M");
}

TEST_F(Play, BadScriptIsRefusedWithItsLine) {
    useStages({colourOneStage(34, 64, 11, 12)});
    const Result r = run("UP\nFROB\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
}

TEST_F(Play, MaxStepsGivesUp) {
    useStages({colourOneStage(34, 64, 11, 12)});
    const Result r = run("idle:100000\n", "--max-steps 5000");
    // Running out of steps has a status of its own, apart from the 2 of a bad script.
    EXPECT_EQ(r.status, 3);
}

TEST_F(Play, StopEndsWithoutSaving) {
    useStages({colourOneStage(34, 64, 11, 12)});
    // RIGHT comes first so that a game is under way when STOP ends it. The exit status is still 0,
    // but no score file is written, as q would do.
    const Result r = run("RIGHT STOP\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(exists("ZUBA.SCR"));
    std::string blank;
    // A cleared screen dumps as 25 rows of 80 blanks, each with its line feed.
    for (int row = 0; row < 25; ++row) blank += std::string(80, ' ') + "\n";
    EXPECT_EQ(r.text, blank);  // the STOP key clears the screen
}

}  // namespace

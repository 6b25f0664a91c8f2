// The hint from a position of a real game: the keys the solver prints, appended
// to the key script that made the state dump, clear the board in the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/stages/read_file.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The output of a command, and its exit status.
std::string runCommand(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// A number field of the state dump; for an array, its entry `at`.
long stateField(const std::string& state, const std::string& field, int at = 0) {
    std::size_t i = state.find("\"" + field + "\"");
    if (i == std::string::npos) return -1;
    i = state.find(':', i) + 1;
    while (state[i] == ' ' || state[i] == '[') ++i;
    for (int k = 0; k < at; ++k) i = state.find(',', i) + 1;
    return std::stol(state.substr(i, 12));
}

std::string lineAfter(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return {};
    const std::size_t end = text.find('\n', at);
    return text.substr(at + label.size(), end - at - label.size());
}

struct Played {
    const char* what;
    const char* clock;
    const char* keys;  // the player's keys before asking
    int bestSlot;      // the best-score entry the clear records: the stage last set up
};

class HintFromTheGame : public testing::TestWithParam<Played> {
protected:
    void SetUp() override {
        scratch.emplace(std::string("nemotas-hint-") + GetParam().what);
        dir = scratch->path();
        for (const char* name : {"ZUBA.CHR", "ZUBA.STG"}) fs::copy_file(fs::path(NEMOTAS_DATA_DIR) / name, dir / name);
    }
    void TearDown() override { scratch.reset(); }
    std::optional<ScratchDirectory> scratch;

    // Runs the game in the scratch directory with this key script.
    void play(const std::string& script, const std::string& extra) {
        std::ofstream(dir / "keys") << script << "\n";
        int status = -1;
        runCommand("cd " + dir.string() + " && " + NEMOTAS_HEADLESS + " --clock " + GetParam().clock +
                       " --keys keys " + extra + " 2>&1",
                   status);
        ASSERT_EQ(status, 0) << script;
    }

    fs::path dir;
};

TEST_P(HintFromTheGame, KeysAppendedToTheScriptClearTheBoard) {
    const Played& p = GetParam();
    play(p.keys, "--state asked.json");
    const std::string asked = readFile((dir / "asked.json").string());
    const long movesBefore = stateField(asked, "moveCount");
    ASSERT_GE(movesBefore, 0);
    EXPECT_EQ(stateField(asked, "bestMoves", p.bestSlot - 1), 1999) << "the board was cleared before the hint";

    int status = -1;
    const std::string hint = runCommand(std::string(NEMOTAS_SOLVE) + " --state " + (dir / "asked.json").string(), status);
    ASSERT_EQ(status, 0) << hint;
    const std::string words = lineAfter(hint, "  script: ");
    ASSERT_FALSE(words.empty()) << hint;
    const std::string movesText = lineAfter(hint, ": ");
    const int moves = std::stoi(movesText);
    ASSERT_GT(moves, 0) << hint;

    // The clear records the moves of the whole run as the stage's best and
    // writes its procedure file.
    play(std::string(p.keys) + " " + words, "--state cleared.json");
    const std::string cleared = readFile((dir / "cleared.json").string());
    EXPECT_EQ(stateField(cleared, "bestMoves", p.bestSlot - 1), movesBefore + moves) << words;
    char name[16];
    std::snprintf(name, sizeof name, "ZUBA%02d.TJN", p.bestSlot);
    EXPECT_TRUE(fs::exists(dir / name));

    // One key fewer does not clear it.
    const std::string shorter = words.substr(0, words.rfind(' '));
    fs::remove(dir / name);
    play(std::string(p.keys) + " " + shorter, "--state short.json");
    EXPECT_EQ(stateField(readFile((dir / "short.json").string()), "bestMoves", p.bestSlot - 1), 1999);
}

// The same through the hint of --hint: its script, appended, clears the
// board in the moves it says.
TEST_P(HintFromTheGame, HintOptionGivesAScriptThatClears) {
    const Played& p = GetParam();
    play(p.keys, "--state asked.json");
    const long movesBefore = stateField(readFile((dir / "asked.json").string()), "moveCount");
    ASSERT_GE(movesBefore, 0);
    int status = -1;
    const std::string hint = runCommand(
        std::string(NEMOTAS_SOLVE) + " --hint --hint-budget 5000 --state " + (dir / "asked.json").string(), status);
    ASSERT_EQ(status, 0) << hint;
    const std::string kind = lineAfter(hint, "  kind: ");
    EXPECT_TRUE(kind == "fewest" || kind == "found") << hint;
    const int moves = std::stoi(lineAfter(hint, "  moves: "));
    EXPECT_LE(std::stoi(lineAfter(hint, "  lower bound: ")), moves);
    const std::string words = lineAfter(hint, "  script: ");
    ASSERT_FALSE(words.empty()) << hint;
    play(std::string(p.keys) + " " + words, "--state cleared.json");
    EXPECT_EQ(stateField(readFile((dir / "cleared.json").string()), "bestMoves", p.bestSlot - 1), movesBefore + moves)
        << words;
}

// The same through the game's own hint, the runner's hint:FILE at the
// position: its script, appended, clears the board in the moves it says.
TEST_P(HintFromTheGame, TheGamesHintGivesAScriptThatClears) {
    const Played& p = GetParam();
    play(std::string(p.keys) + " hint:hint.json state:asked.json", "--hint-budget 5000");
    const std::string hint = readFile((dir / "hint.json").string());
    const long movesBefore = stateField(readFile((dir / "asked.json").string()), "moveCount");
    const std::string kind = lineAfter(hint, "\"kind\": \"");
    EXPECT_TRUE(kind.rfind("fewest", 0) == 0 || kind.rfind("found", 0) == 0) << hint;
    const long moves = stateField(hint, "moves");
    ASSERT_GT(moves, 0) << hint;
    std::string words = lineAfter(hint, "\"script\": \"");
    words = words.substr(0, words.find('"'));
    ASSERT_FALSE(words.empty()) << hint;
    play(std::string(p.keys) + " " + words, "--state cleared.json");
    EXPECT_EQ(stateField(readFile((dir / "cleared.json").string()), "bestMoves", p.bestSlot - 1), movesBefore + moves)
        << words;
}

INSTANTIATE_TEST_SUITE_P(
    Solver, HintFromTheGame,
    testing::Values(
        // Stage 3 after a few moves and selections, one of them refused.
        Played{"stage", "2000-01-01T00:00:00", "3 RIGHT SPACE DOWN LEFT", 3},
        // A random board of the R key, asked for at once: the clear counts for stage 1.
        Played{"random", "2000-01-01T00:00:00", "R", 1},
        // Stage 2, the character moved on to colour 4's second piece.
        Played{"selected", "2000-01-01T00:00:00", "2 RETURN SPACE SPACE SPACE UP", 2}),
    [](const testing::TestParamInfo<Played>& info) { return std::string(info.param.what); });

struct BadLine {
    const char* what;
    const char* arguments;
    const char* message;
};

class BadCommandLine : public testing::TestWithParam<BadLine> {};

// A command line the solver cannot use ends at once with status 2 and says what is wanted.
TEST_P(BadCommandLine, EndsWithWhatIsWanted) {
    int status = -1;
    const std::string out =
        runCommand(std::string(NEMOTAS_SOLVE) + " " + GetParam().arguments + " " NEMOTAS_DATA_DIR "/ZUBA.STG 1 2>&1", status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find(GetParam().message), std::string::npos) << out;
    EXPECT_EQ(out.find("solvable"), std::string::npos) << "it searched all the same";
}

INSTANTIATE_TEST_SUITE_P(
    Solver, BadCommandLine,
    testing::Values(BadLine{"no_threads", "--threads 0", "--threads needs a number of threads, 1 or more"},
                    BadLine{"threads_no_number", "--threads many", "--threads needs a number of threads, 1 or more"},
                    BadLine{"limit_no_number", "--limit soon", "--limit"},
                    BadLine{"states_with_letters", "--max-states 12abc", "--max-states needs a number of states, 1 or more"},
                    BadLine{"states_below_zero", "--max-states -5", "--max-states needs a number of states, 1 or more"},
                    BadLine{"no_states", "--max-states 0", "--max-states needs a number of states, 1 or more"},
                    BadLine{"no_repeats", "--bench 0", "--bench needs a number of repeats, 1 or more"},
                    BadLine{"repeats_with_letters", "--bench 12abc", "--bench needs a number of repeats, 1 or more"},
                    BadLine{"hint_without_a_position", "--hint", "--hint needs --state, --board or --random"},
                    BadLine{"budget_with_letters", "--hint-budget 12abc", "--hint-budget needs a number of milliseconds"},
                    BadLine{"budget_below_zero", "--hint-budget -5", "--hint-budget needs a number of milliseconds"},
                    BadLine{"no_memory", "--hint-memory 0", "--hint-memory needs a number of megabytes from 1 to 16384"}),
    [](const testing::TestParamInfo<BadLine>& info) { return std::string(info.param.what); });

// The runner's --hint-budget and nemotas-solve's take the same values, and a
// refusal names the limits; nemotas-solve's --hint-memory takes its own the
// same way (the runner has none).
struct BudgetValue {
    const char* what;
    const char* option;
    const char* value;
    bool taken;
};

void PrintTo(const BudgetValue& b, std::ostream* os) { *os << b.what; }

class HintBudgetRule : public testing::TestWithParam<BudgetValue> {};

TEST_P(HintBudgetRule, IsOneForTheRunnerAndTheSolver) {
    const BudgetValue& b = GetParam();
    const std::string limits = b.option == std::string("--hint-budget") ? "from 1 to 3600000" : "from 1 to 16384";
    int status = -1;
    const std::string solved = runCommand(std::string(NEMOTAS_SOLVE) + " --hint " + b.option + " " + b.value +
                                              " --board ......../......../......../..a11a../......../......../66....55/22334.4. 2>&1",
                                          status);
    if (b.taken) {
        EXPECT_TRUE(status == 0 || status == 1) << solved;  // 1: nothing found in the time
        EXPECT_EQ(solved.find("needs"), std::string::npos) << solved;
    } else {
        EXPECT_EQ(status, 2) << solved;
        EXPECT_NE(solved.find(std::string(b.option) + " needs a number of"), std::string::npos) << solved;
        EXPECT_NE(solved.find(limits), std::string::npos) << solved;
    }
    if (b.option != std::string("--hint-budget")) return;
    const ScratchDirectory scratch(std::string("nemotas-hint-budget-") + b.what);
    for (const char* name : {"ZUBA.CHR", "ZUBA.STG"}) fs::copy_file(fs::path(NEMOTAS_DATA_DIR) / name, scratch.path() / name);
    std::ofstream(scratch.path() / "keys") << "q\n";
    const std::string ran = runCommand("cd " + scratch.path().string() + " && " + NEMOTAS_HEADLESS + " --keys keys " +
                                           b.option + " " + b.value + " 2>&1",
                                       status);
    if (b.taken) {
        EXPECT_EQ(status, 0) << ran;
    } else {
        EXPECT_EQ(status, 2) << ran;
        EXPECT_NE(ran.find(limits), std::string::npos) << ran;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Solver, HintBudgetRule,
    testing::Values(BudgetValue{"no_time", "--hint-budget", "0", false},
                    BudgetValue{"a_millisecond", "--hint-budget", "1", true},
                    BudgetValue{"an_hour", "--hint-budget", "3600000", true},
                    BudgetValue{"past_an_hour", "--hint-budget", "3600001", false},
                    BudgetValue{"far_past_an_hour", "--hint-budget", "99999999999", false},
                    BudgetValue{"time_with_letters", "--hint-budget", "12abc", false},
                    BudgetValue{"time_below_zero", "--hint-budget", "-5", false},
                    BudgetValue{"no_memory", "--hint-memory", "0", false},
                    BudgetValue{"a_megabyte", "--hint-memory", "1", true},
                    BudgetValue{"most_memory", "--hint-memory", "16384", true},
                    BudgetValue{"past_most_memory", "--hint-memory", "16385", false}),
    [](const testing::TestParamInfo<BudgetValue>& info) { return std::string(info.param.what); });

// A board's code, as the game's share key gives it, is a board of the command
// line too, with its selected piece: the solver sees the position that the
// game's state dump gives it. A code that cannot be read is refused with the
// code's fault; --selected does not go with one.
TEST(SolverHint, BoardOfACodeAsTheGameSharesIt) {
    const ScratchDirectory scratch("nemotas-solve-code");
    for (const char* name : {"ZUBA.CHR", "ZUBA.STG"}) fs::copy_file(fs::path(NEMOTAS_DATA_DIR) / name, scratch.path() / name);
    std::ofstream(scratch.path() / "keys") << "UP RETURN SPACE share:code.txt state:state.json\n";
    int status = -1;
    runCommand("cd " + scratch.path().string() + " && " + NEMOTAS_HEADLESS + " --keys keys 2>&1", status);
    ASSERT_EQ(status, 0);
    std::string code = readFile((scratch.path() / "code.txt").string());
    code = code.substr(0, code.find('\n'));
    ASSERT_EQ(code.size(), 42u) << code;

    const std::string fromCode = runCommand(std::string(NEMOTAS_SOLVE) + " --board " + code, status);
    EXPECT_EQ(status, 0) << fromCode;
    const std::string fromState =
        runCommand(std::string(NEMOTAS_SOLVE) + " --state " + (scratch.path() / "state.json").string(), status);
    EXPECT_EQ(status, 0) << fromState;
    EXPECT_EQ(lineAfter(fromCode, "from piece "), lineAfter(fromState, "from piece ")) << fromCode << fromState;
    EXPECT_EQ(lineAfter(fromCode, "  keys: "), lineAfter(fromState, "  keys: "));
    EXPECT_EQ(fromCode.rfind("from piece 2,2: ", 0), 0u) << fromCode;  // Return, then Space

    const std::string hint = runCommand(std::string(NEMOTAS_SOLVE) + " --hint --board " + code, status);
    EXPECT_EQ(status, 0) << hint;
    EXPECT_EQ(lineAfter(hint, "  kind: "), "fewest") << hint;

    const struct {
        std::string arguments, message;
    } refused[] = {{"--board " + code.substr(0, 20), "the board's code: the code is cut short"},
                   {"--board " + code + " --selected 1,1", "a board's code names its piece"}};
    for (const auto& r : refused) {
        const std::string out = runCommand(std::string(NEMOTAS_SOLVE) + " " + r.arguments + " 2>&1", status);
        EXPECT_EQ(status, 2) << out;
        EXPECT_NE(out.find(r.message), std::string::npos) << out;
    }
}

// A board of the command line, from a piece other than the first.
TEST(SolverHint, BoardFromASelectedPiece) {
    int status = -1;
    const std::string out = runCommand(std::string(NEMOTAS_SOLVE) +
                                           " --hint --board ......../......../......../..a11a../......../......../66....55/22334.4."
                                           " --selected 3,2",
                                       status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(lineAfter(out, "  kind: "), "fewest") << out;
    EXPECT_EQ(lineAfter(out, "  moves: "), "1");
    EXPECT_EQ(lineAfter(out, "  keys: "), "____K");
    EXPECT_EQ(lineAfter(out, "  script: "), "SPACE SPACE SPACE SPACE LEFT");
}

TEST(SolverHint, BoardWithNoClearIsUnsolvable) {
    int status = -1;
    const std::string out = runCommand(
        std::string(NEMOTAS_SOLVE) + " --hint --board a#....../#......./......../...11.a./......../......../66....55/22334.4.",
        status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(lineAfter(out, "  kind: "), "unsolvable") << out;
    EXPECT_FALSE(lineAfter(out, "  reason: ").empty()) << out;
}

// In the game: a stage whose goal holds an obstacle has no clear, and the
// game's hint says so.
TEST(GameHint, SaysWhenThereIsNoClear) {
    const ScratchDirectory scratch("nemotas-hint-unsolvable");
    fs::copy_file(fs::path(NEMOTAS_DATA_DIR) / "ZUBA.CHR", scratch.path() / "ZUBA.CHR");
    // Colour 1 at (3,4) and (6,4), its goals (4,4) and (5,4), an obstacle on (4,4).
    std::string stages;
    for (int n = 1; n <= 10; ++n)
        stages += "\"s\",44,54,0,0,0,0,0,0,0,0,0,0,34,64,18,28,38,48,58,68,78,88,17,27,44,0,0,0,0,0,0,0,0,0,0,0\r\n";
    std::ofstream(scratch.path() / "ZUBA.STG", std::ios::binary) << stages;
    std::ofstream(scratch.path() / "keys") << "hint:hint.json\n";
    int status = -1;
    runCommand("cd " + scratch.path().string() + " && " + NEMOTAS_HEADLESS + " --keys keys 2>&1", status);
    ASSERT_EQ(status, 0);
    const std::string hint = readFile((scratch.path() / "hint.json").string());
    EXPECT_NE(hint.find("\"kind\": \"unsolvable\""), std::string::npos) << hint;
    EXPECT_NE(hint.find("\"line\": \"Hint: no clear from here\""), std::string::npos) << hint;
}

// The game's hint (the runner's hint:FILE, on the threads the game gives it)
// and nemotas-solve's (on one) are one answer for one position and budget.
TEST(GameHint, IsTheAnswerOfTheSolver) {
    const ScratchDirectory scratch("nemotas-hint-one-answer");
    for (const char* name : {"ZUBA.CHR", "ZUBA_B.STG"})
        fs::copy_file(fs::path(NEMOTAS_DATA_DIR) / name, scratch.path() / name);
    // Set B's stage 6: its first clears are not the fewest.
    std::ofstream(scratch.path() / "keys") << "6 hint:hint.json state:asked.json\n";
    int status = -1;
    runCommand("cd " + scratch.path().string() + " && " + NEMOTAS_HEADLESS + " --keys keys --hint-budget 30000 -- B 2>&1",
               status);
    ASSERT_EQ(status, 0);
    const std::string game = readFile((scratch.path() / "hint.json").string());
    const std::string solved = runCommand(std::string(NEMOTAS_SOLVE) + " --hint --hint-budget 30000 --state " +
                                              (scratch.path() / "asked.json").string(),
                                          status);
    ASSERT_EQ(status, 0) << solved;
    const std::string kind = lineAfter(solved, "  kind: ");
    EXPECT_EQ(kind, "fewest") << solved;
    std::string gameKind = lineAfter(game, "\"kind\": \"");
    EXPECT_EQ(gameKind.substr(0, gameKind.find('"')), kind) << game;
    EXPECT_EQ(stateField(game, "moves"), std::stol(lineAfter(solved, "  moves: "))) << game;
    std::string words = lineAfter(game, "\"script\": \"");
    words = words.substr(0, words.find('"'));
    EXPECT_EQ(words, lineAfter(solved, "  script: ")) << game << solved;
}

// Random boards: a line for each, then the quartiles of the time, and last the count.
TEST(SolverHint, RandomBoardsEndWithTheCountOfHints) {
    int status = -1;
    const std::string out =
        runCommand(std::string(NEMOTAS_SOLVE) + " --random 2 --seed 1 --hint --hint-budget 2000", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("board 1: found, "), std::string::npos) << out;
    EXPECT_NE(out.find("board 2: "), std::string::npos) << out;
    EXPECT_NE(out.find("time, minimum / quartiles / maximum: first answer "), std::string::npos) << out;
    const std::size_t last = out.rfind("hints ");
    ASSERT_NE(last, std::string::npos) << out;
    EXPECT_EQ(out.substr(last), "hints 2 of 2\n");
}

}  // namespace

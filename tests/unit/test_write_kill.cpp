// The runner killed with SIGKILL in the middle of saving: stopped at each step
// of the score file's and a procedure file's write, and at random moments of
// a whole run that saves both. On disk there is always the old file or the
// complete new one, the next start takes what is there, and no temporary file
// of a killed write outlives that start.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/headless_run.h"

using namespace testrun;

namespace {

constexpr const char* FIRST_CLOCK = "2026-12-20T10:00:00";
constexpr const char* SECOND_CLOCK = "2026-12-21T11:00:00";
// Stage 1 as in the file scenarios: colour 1 on (3,4) and (6,4), goals (4,4)
// and (5,4). The first run clears it in three moves, the second in one: a new
// best, whose procedure file is written at the clear and the scores at Q.
constexpr const char* FIRST_KEYS = "LEFT RIGHT RIGHT SPACE q\n";
constexpr const char* SECOND_KEYS = "RIGHT SPACE q\n";

// Reads standard error until the text appears or the child ends; true when it
// appeared. The long bound only keeps a broken build from hanging the suite.
bool waitForText(const Child& c, const std::string& text, std::string& seen) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (seen.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        pollfd p{c.err, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) continue;
        char buf[512];
        const ssize_t n = ::read(c.err, buf, sizeof buf);
        if (n <= 0) return false;  // the child ended without it
        seen.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

class WriteKill : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        useShippedSprites();
        useStages({colourOneStage(34, 64, 44, 54)});
        writeFile("first.txt", FIRST_KEYS);
        writeFile("second.txt", SECOND_KEYS);
    }
    // The files as the first run leaves them.
    void firstRun() {
        ASSERT_EQ(run(FIRST_KEYS, std::string("--clock ") + FIRST_CLOCK).status, 0);
        ASSERT_EQ(readFile("ZUBA01.TJN"), "KMM");
    }
    std::vector<std::string> secondRunArgs() const {
        return {"--keys", "second.txt", "--clock", SECOND_CLOCK};
    }
    // The next start shows what is on disk: the best of stage 1 and its replay.
    void nextStartTakes(long long best, long long replayMoves) {
        const Result r = run("state:s.json L state:r.json\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(stateNumbers(readFile("s.json"), "bestMoves").at(0), best);
        const std::string replay = readFile("r.json");
        EXPECT_EQ(stateNumber(replay, "moveCount"), replayMoves);
        EXPECT_EQ(stateNumber(replay, "piecesHome"), 2);
    }
    // The temporary files NAME.XXXXXX of a write of this file.
    std::vector<std::string> temporaries(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string n = e.path().filename().string();
            if (n.size() == name.size() + 7 && n.rfind(name + ".", 0) == 0) out.push_back(n);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Leaves the first run's files again, and nothing else of the game's.
    void restore(const std::string& score, const std::string& procedure) {
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string n = e.path().filename().string();
            if (n.rfind("ZUBA.SCR", 0) == 0 || n.rfind("ZUBA01.TJN", 0) == 0) fs::remove(e.path());
        }
        writeFile("ZUBA.SCR", score);
        writeFile("ZUBA01.TJN", procedure);
    }
};

struct PauseCase {
    const char* file;
    const char* step;
};
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.file << " at " << c.step; }

class KillAtStep : public WriteKill, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(KillAtStep, LeavesTheOldFileAndTheNextStartTakesIt) {
    const PauseCase& c = GetParam();
    firstRun();
    const std::string oldScore = readFile("ZUBA.SCR");
    const std::string oldProcedure = readFile("ZUBA01.TJN");

    std::vector<std::string> args = secondRunArgs();
    args.push_back("--pause-write");
    args.push_back(std::string(c.file) + ":" + c.step);
    Child child = startRunner(dir, args);
    ASSERT_GT(child.pid, 0);
    std::string err;
    const bool paused = waitForText(child, std::string("paused at ") + c.step, err);
    const int raw = killRunner(child);
    ASSERT_TRUE(paused) << err;
    ASSERT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL);

    // Killed before the rename: the old file, whole. The procedure file, when
    // the score file was the one stopped, was written in full before it.
    const bool procedureStopped = std::string(c.file) == "ZUBA01.TJN";
    EXPECT_EQ(readFile("ZUBA.SCR"), oldScore);
    EXPECT_EQ(readFile("ZUBA01.TJN"), procedureStopped ? oldProcedure : "M");
    // The killed write's temporary file is left behind, among files of the
    // player's that look like it; the next start removes only the first.
    ASSERT_EQ(temporaries(c.file).size(), 1u);
    const std::vector<std::string> players = {std::string(c.file) + ".backup", std::string(c.file) + ".Old123",
                                              std::string(c.file) + ".keep", "OTHER.abcdef"};
    for (const std::string& n : players) writeFile(n, "the player's");
    nextStartTakes(3, procedureStopped ? 3 : 1);
    EXPECT_EQ(temporaries(c.file), (std::vector<std::string>{std::string(c.file) + ".Old123", std::string(c.file) + ".backup"}));
    for (const std::string& n : players) EXPECT_EQ(readFile(n), "the player's") << n;
}

TEST_F(WriteKill, ASecondGameOnTheDataSetEndsWithStatusFourWritingNothing) {
    firstRun();
    const std::string oldScore = readFile("ZUBA.SCR");
    // The first game holds the data set, stopped in the middle of saving.
    std::vector<std::string> args = secondRunArgs();
    args.push_back("--pause-write");
    args.push_back("ZUBA.SCR:write");
    Child first = startRunner(dir, args);
    ASSERT_GT(first.pid, 0);
    std::string err;
    const bool paused = waitForText(first, "paused at write", err);
    ASSERT_TRUE(paused) << err;
    const std::vector<std::string> held = temporaries("ZUBA.SCR");

    const Result second = run("RIGHT SPACE q\n", std::string("--clock ") + SECOND_CLOCK);
    EXPECT_EQ(second.status, 4) << second.err;
    const std::string message = "このデータセットのゲームは既に動いています";
    EXPECT_NE(second.err.find(message), std::string::npos) << second.err;
    EXPECT_NE(second.text.find(message), std::string::npos) << second.text;
    // Nothing written, and the first game's temporary file not taken away.
    EXPECT_EQ(readFile("ZUBA.SCR"), oldScore);
    EXPECT_EQ(readFile("ZUBA01.TJN"), "M");
    EXPECT_EQ(temporaries("ZUBA.SCR"), held);
    // Another data set in the same directory is free.
    fs::copy_file(dir / "ZUBA.STG", dir / "ZUBA_B.STG");
    const Result other = run("RIGHT SPACE q\n", "-- b");
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(readFile("ZUBA_B01.TJN"), "M");

    // Killed, the first game lets go of the data set at once.
    const int raw = killRunner(first);
    ASSERT_TRUE(WIFSIGNALED(raw));
    const Result third = run("state:s.json q\n");
    EXPECT_EQ(third.status, 0) << third.err;
    EXPECT_EQ(stateNumbers(readFile("s.json"), "bestMoves").at(0), 3);
    EXPECT_TRUE(temporaries("ZUBA.SCR").empty());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, KillAtStep,
                         ::testing::Values(PauseCase{"ZUBA.SCR", "create"}, PauseCase{"ZUBA.SCR", "write"},
                                           PauseCase{"ZUBA.SCR", "flush"}, PauseCase{"ZUBA.SCR", "rename"},
                                           PauseCase{"ZUBA01.TJN", "create"}, PauseCase{"ZUBA01.TJN", "write"},
                                           PauseCase{"ZUBA01.TJN", "flush"}, PauseCase{"ZUBA01.TJN", "rename"}),
                         [](const auto& info) {
                             return std::string(info.param.file[4] == '.' ? "score_" : "procedure_") + info.param.step;
                         });

TEST_F(WriteKill, AtRandomMomentsLeavesOldOrCompleteFiles) {
    firstRun();
    const std::string oldScore = readFile("ZUBA.SCR");
    const std::string oldProcedure = readFile("ZUBA01.TJN");
    // One whole second run, started as the killed ones are: the new files,
    // and how long a run takes here.
    auto wholeRun = [&] {
        restore(oldScore, oldProcedure);
        const auto t0 = std::chrono::steady_clock::now();
        Child whole = startRunner(dir, secondRunArgs());
        std::string out, err;
        EXPECT_EQ(finishRunner(whole, out, err), 0) << err;
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    };
    double runTime = wholeRun();
    const std::string newScore = readFile("ZUBA.SCR");
    const std::string newProcedure = readFile("ZUBA01.TJN");
    ASSERT_NE(newScore, oldScore);
    ASSERT_EQ(newProcedure, "M");

    // In each round, one kill in each of as many equal stretches of a little
    // more than a whole run, at a random moment inside it: the first come
    // before either save, the last after the run, and the saves lie somewhere
    // between. A busy machine makes some runs slower than the one timed: a
    // round that saw only one side of a save is followed by another, timed
    // afresh and over a longer stretch, up to four rounds.
    constexpr int RUNS = 25;
    constexpr int ROUNDS = 4;
    std::mt19937 random(20261220);
    std::uniform_real_distribution<double> within(0.0, 1.0);
    int runs = 0, killed = 0, newScores = 0, newProcedures = 0;
    auto sawBothSides = [&] {
        return newScores > 0 && newScores < runs && newProcedures > 0 && newProcedures < runs;
    };
    for (int round = 0; round < ROUNDS && !sawBothSides(); ++round) {
        if (round > 0) runTime = std::max(runTime, wholeRun());
        const double span = (1.3 + 0.7 * round) * runTime;
        for (int n = 0; n < RUNS; ++n) {
            SCOPED_TRACE("round " + std::to_string(round) + ", run " + std::to_string(n));
            restore(oldScore, oldProcedure);
            Child child = startRunner(dir, secondRunArgs());
            ASSERT_GT(child.pid, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>((n + within(random)) / RUNS * span)));
            const int raw = killRunner(child);
            ++runs;
            killed += WIFSIGNALED(raw);
            const std::string score = readFile("ZUBA.SCR"), procedure = readFile("ZUBA01.TJN");
            ASSERT_TRUE(score == oldScore || score == newScore) << score;
            ASSERT_TRUE(procedure == oldProcedure || procedure == newProcedure) << procedure;
            newScores += score == newScore;
            newProcedures += procedure == newProcedure;
            nextStartTakes(score == newScore ? 1 : 3, procedure == newProcedure ? 1 : 3);
            // Whatever the kill left, the clean start after it took every
            // temporary file of ours away.
            EXPECT_EQ(temporaries("ZUBA.SCR"), std::vector<std::string>{});
            EXPECT_EQ(temporaries("ZUBA01.TJN"), std::vector<std::string>{});
        }
        std::cout << "round " << round << ": " << runs << " runs so far, " << killed << " killed; " << newScores
                  << " left the new scores, " << newProcedures << " the new replay\n";
    }
    // The kills came before, between and after the saves.
    EXPECT_GT(killed, 0);
    EXPECT_GT(runs - newScores, 0) << "no kill left the old scores";
    EXPECT_GT(newScores, 0) << "no kill left the new scores";
    EXPECT_GT(runs - newProcedures, 0) << "no kill left the old replay";
    EXPECT_GT(newProcedures, 0) << "no kill left the new replay";
}

TEST_F(WriteKill, GivingUpAtAnyStepOfASaveLeavesNoTemporaryFile) {
    // The fewest check points a run of Q needs, then runs that give up at each
    // of the last ones, where the score file is written.
    auto scoreFiles = [&] {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("ZUBA.SCR", 0) == 0) out.push_back(e.path().filename());
        return out;
    };
    long long low = 1, high = 1000000;  // gives up at low; ends by Q at high
    ASSERT_EQ(run("q\n", "--max-steps " + std::to_string(high)).status, 0);
    while (high - low > 1) {
        const long long mid = (low + high) / 2;
        fs::remove(dir / "ZUBA.SCR");
        (run("q\n", "--max-steps " + std::to_string(mid)).status == 0 ? high : low) = mid;
    }
    int midSave = 0;
    for (long long steps = high - 20; steps < high; ++steps) {
        SCOPED_TRACE(steps);
        for (const std::string& f : scoreFiles()) fs::remove(dir / f);
        ASSERT_EQ(run("q\n", "--max-steps " + std::to_string(steps)).status, 3);
        const std::vector<std::string> left = scoreFiles();
        EXPECT_TRUE(left.empty() || left == std::vector<std::string>{"ZUBA.SCR"}) << left.back();
        midSave += left.empty();
    }
    EXPECT_GT(midSave, 0) << "no run gave up inside the save";
}

}  // namespace

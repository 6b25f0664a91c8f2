// The host core: the check-point gate, pacing against a real clock, frames
// when due, the tone synthesiser and the window hosts' arguments. The real
// clock here is the test's own, moved by hand and by the fake host's sleeps.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/arguments.h"
#include "platform/hint.h"
#include "platform/hostcore.h"
#include "platform/machine.h"
#include "platform/overlays.h"
#include "platform/platform.h"

namespace {

using hostcore::MS;

constexpr hostcore::Pacing PACING{12 * MS, 40 * MS, 100 * MS, 2 * MS};

class FakeHost : public hostcore::HostCore {
public:
    FakeHost() : HostCore(PACING) {}
    std::int64_t real = 1000 * MS;
    int pumps = 0, fresh = 0, repaints = 0;
    std::vector<std::int64_t> sleeps;   // how long each sleep was asked to last
    bool keyDuringSleep = false;

    using HostCore::anchor;
    using HostCore::requestRepaint;
    using HostCore::startClock;

protected:
    std::int64_t realNs() override { return real; }
    void pumpEvents() override { ++pumps; }
    bool sleepUntil(std::int64_t deadline) override {
        sleeps.push_back(deadline - real);
        if (keyDuringSleep) {
            real += 1 * MS;
            pressKey("a");
            keyDuringSleep = false;
        } else {
            real = deadline;
        }
        return false;
    }
    void showFrame(const std::vector<std::uint32_t>& frame, bool isFresh) override {
        EXPECT_EQ(frame.size(), static_cast<std::size_t>(SCREEN_WIDTH * SCREEN_HEIGHT));
        (isFresh ? fresh : repaints)++;
    }
};

struct HostCoreTest : ::testing::Test {
    void SetUp() override { resetMachine(); }
    void TearDown() override {
        setHost(nullptr);
        resetMachine();
    }
};

TEST_F(HostCoreTest, NothingDueCostsNoLook) {
    FakeHost h;
    h.startClock();
    EXPECT_EQ(h.fresh, 1);  // the first frame at once
    h.checkPoint();         // the first look
    // Real time goes on, virtual time does not: a look would pump events, but
    // the gate lets one through only after FORCED_LOOK check points.
    h.real += 5 * MS;
    for (int i = 0; i < hostcore::FORCED_LOOK - 1; ++i) h.checkPoint();
    EXPECT_EQ(h.pumps, 0);
    h.checkPoint();
    EXPECT_EQ(h.pumps, 1);
    // Virtual time passing opens it at once.
    h.real += 5 * MS;
    advanceVirtualTime(hostcore::DUE_STEP);
    h.checkPoint();
    EXPECT_EQ(h.pumps, 2);
    EXPECT_TRUE(h.sleeps.empty());
}

TEST_F(HostCoreTest, SleepsWhenAheadAndReanchorsWhenBehind) {
    FakeHost h;
    h.startClock();
    const std::int64_t anchor = h.anchor();
    // 10 ms ahead: within the pace, no sleep.
    advanceVirtualTime(10 * MS);
    h.checkPoint();
    EXPECT_TRUE(h.sleeps.empty());
    // 30 ms ahead while the screen stands still: still within its longer pace.
    advanceVirtualTime(20 * MS);
    h.checkPoint();
    EXPECT_TRUE(h.sleeps.empty());
    // 31 ms ahead with the screen changing: the host sleeps until real time has caught up.
    markScreenChanged();
    advanceVirtualTime(1 * MS);
    h.checkPoint();
    ASSERT_EQ(h.sleeps.size(), 1u);
    EXPECT_EQ(h.sleeps[0], 31 * MS);
    EXPECT_EQ(h.real - h.anchor(), virtualNowNs());
    EXPECT_EQ(h.anchor(), anchor);
    // A second behind: the anchor moves instead of the game racing to catch up.
    h.real += 1000 * MS;
    advanceVirtualTime(2 * MS);
    h.checkPoint();
    EXPECT_EQ(h.anchor(), h.real - virtualNowNs());
    EXPECT_EQ(h.sleeps.size(), 1u);
}

TEST_F(HostCoreTest, LongSleepsComeInSlicesAndAKeyEndsThem) {
    FakeHost h;
    h.startClock();
    advanceVirtualTime(2500 * MS);
    h.waitingForKey();
    EXPECT_EQ(h.sleeps, (std::vector<std::int64_t>{1000 * MS, 1000 * MS, 500 * MS}));
    // The game waits for a key: one that comes during the sleep ends it.
    h.sleeps.clear();
    advanceVirtualTime(500 * MS);
    h.keyDuringSleep = true;
    h.waitingForKey();
    EXPECT_EQ(h.sleeps.size(), 1u);
    EXPECT_TRUE(keyPending());
}

TEST_F(HostCoreTest, FramesWhenAPeriodHasPassedAndTheScreenChanged) {
    FakeHost h;
    h.startClock();
    // Changed, but less than a frame period since the last frame: not yet.
    markScreenChanged();
    advanceVirtualTime(5 * MS);
    h.checkPoint();
    EXPECT_EQ(h.fresh, 1);
    advanceVirtualTime(hostcore::FRAME_PERIOD);
    h.real += hostcore::FRAME_PERIOD + 5 * MS;
    h.checkPoint();
    EXPECT_EQ(h.fresh, 2);
    // Unchanged: no new frame however long it stands, only a repaint when asked.
    for (int i = 0; i < 10; ++i) {
        advanceVirtualTime(hostcore::FRAME_PERIOD);
        h.real += hostcore::FRAME_PERIOD;
        h.checkPoint();
    }
    EXPECT_EQ(h.fresh, 2);
    EXPECT_EQ(h.repaints, 0);
    h.requestRepaint();
    advanceVirtualTime(2 * MS);
    h.checkPoint();
    EXPECT_EQ(h.repaints, 1);
    EXPECT_EQ(h.fresh, 2);
}

// The synthesiser: a 1000 Hz tone sounds from its start for its length, at
// its pitch; silent, the same schedule gives nothing.
TEST(ToneSynth, SquareWaveAtItsTimeAndPitch) {
    for (const bool silent : {false, true}) {
        hostcore::ToneSynth synth;
        synth.setRate(48000);
        synth.setAnchor(0);
        synth.setSilent(silent);
        // The audio clock runs 40 ms behind real time: a tone from 100 ms to
        // 200 ms of virtual time is heard in the buffer taken at 140..240 ms.
        synth.schedule(ToneEvent{100 * MS, 100 * MS, 1000.0, false});
        std::vector<std::int16_t> out(48000 * 3 / 10);  // 300 ms from real time 40 ms: virtual 0..300 ms
        synth.render(out.data(), static_cast<int>(out.size()), 40 * MS);
        auto loud = [&](int fromMs, int toMs) {
            int n = 0;
            for (int i = fromMs * 48; i < toMs * 48; ++i) n += std::abs(out[i]) > 1000;
            return n;
        };
        EXPECT_EQ(loud(0, 99), 0);
        EXPECT_EQ(loud(203, 300), 0);  // after the fade
        if (silent) {
            EXPECT_EQ(loud(100, 200), 0);
            continue;
        }
        EXPECT_GT(loud(105, 195), 90 * 48 * 9 / 10);
        int crossings = 0;
        for (int i = 105 * 48; i < 195 * 48; ++i) crossings += (out[i - 1] < 0) != (out[i] < 0);
        EXPECT_NEAR(crossings, 180, 4);  // two a period, 90 periods
    }
}

TEST(HostArguments, OptionsWordsAndValues) {
    const struct {
        std::vector<const char*> argv;
        std::vector<std::pair<std::string, std::string>> options;
        std::string commandLine, missing, stray;
    } cases[] = {
        {{"nemotas"}, {}, "", "", ""},
        {{"nemotas", "b", "--mute", "x y"}, {{"--mute", ""}}, "b x y", "", "b"},
        {{"nemotas", "--clock", "2000-01-01T00:00:00", "--", "--mute", "c"}, {{"--clock", "2000-01-01T00:00:00"}},
         "--mute c", "", ""},
        {{"nemotas", "a", "--clock"}, {}, "a", "--clock", "a"},
        {{"nemotas", "--fullscreen", "--clock", "--mute"}, {{"--fullscreen", ""}, {"--clock", "--mute"}}, "", "", ""},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv;
        for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
        const Arguments a = splitArguments(static_cast<int>(argv.size()), argv.data(), {"--clock"});
        EXPECT_EQ(a.options, c.options) << c.argv.size();
        EXPECT_EQ(a.commandLine, c.commandLine);
        EXPECT_EQ(a.missingValue, c.missing);
        EXPECT_EQ(a.firstWordBeforeDashes, c.stray);
    }
}

// ---- the hint over the picture ----

namespace hinting {

// A solver the test holds back until it lets it go; each task is a position
// of its own, numbered by the times a task was made. The watch answers
// `watchAnswer`: "dead end", "clear" or "open" (nothing decided).
std::mutex lock;
std::condition_variable changed;
bool released = false;
int made = 0;
std::atomic<int> watches{0};
std::string watchAnswer = "dead end";

class Task : public HintTask {
public:
    Task() : number_(++made) {}
    std::string position() const override { return "position " + std::to_string(number_); }
    bool solvesHere() const override { return true; }
    std::string solve(int, const std::atomic<bool>& cancel, const std::function<void(const std::string&)>&) const override {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return released || cancel.load(); });
        return "7";
    }
    // Held back like solve; a cancel lets it go at once, with its answer all the same.
    std::string watch(int, const std::atomic<bool>& cancel) const override {
        ++watches;
        std::unique_lock<std::mutex> hold(lock);
        while (!released && !cancel) changed.wait_for(hold, std::chrono::milliseconds(1));
        return watchAnswer;
    }
    // A line that says which position it was worked out for, and a piece to point at.
    HintView view(const std::string& answer) override { return viewOf(position(), answer); }
    std::string report(const std::string& answer) override { return answer; }
    static HintView viewOf(const std::string& for_, const std::string& answer) {
        HintView v;
        v.line = for_ + ": " + answer;
        v.piece = !answer.empty();
        v.boxX = 200;
        v.boxY = 200;
        v.boxW = 46;
        v.boxH = 46;
        v.direction = 1;  // up
        v.outlook = answer == "dead end" ? Outlook::DeadEnd : answer == "clear" ? Outlook::Clear : Outlook::Open;
        return v;
    }

private:
    int number_;
};
std::unique_ptr<HintTask> makeTask() { return std::make_unique<Task>(); }
void release() {
    std::lock_guard<std::mutex> guard(lock);
    released = true;
    changed.notify_all();
}

}  // namespace hinting

class HintHost : public FakeHost {
public:
    std::vector<std::uint32_t> shown;
    using HostCore::deadEndShown;
    using HostCore::gameChanged;
    using HostCore::requestHint;
    using HostCore::stopHints;
    // The game's key-wait loop polls and finds no key: it is at rest.
    void poll() { beforeRead(true); }

protected:
    void showFrame(const std::vector<std::uint32_t>& frame, bool isFresh) override {
        FakeHost::showFrame(frame, isFresh);
        shown = frame;
    }
};

struct HintTest : HostCoreTest {
    void SetUp() override {
        HostCoreTest::SetUp();
        hinting::released = false;
        hinting::made = 0;
        hinting::watches = 0;
        hinting::watchAnswer = "dead end";
        setHintTasks(hinting::makeTask);
    }
    void TearDown() override {
        setHintTasks(nullptr);
        HostCoreTest::TearDown();
    }
    // Lets virtual time pass look by look until the picture shown is `want`
    // (or about five seconds of real time have passed).
    static bool showsWithin(HintHost& h, const std::function<bool()>& want) {
        for (int i = 0; i < 5000 && !want(); ++i) {
            advanceVirtualTime(hostcore::FRAME_PERIOD);
            h.checkPoint();
            if (!want()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return want();
    }
    // The picture as the machine composes it, without a hint.
    static std::vector<std::uint32_t> plain() {
        std::vector<std::uint32_t> frame;
        composeFrame(frame);
        return frame;
    }
    // The picture with this view over it.
    static std::vector<std::uint32_t> with(const HintView& v) {
        std::vector<std::uint32_t> frame = plain();
        drawHint(frame, v);
        return frame;
    }
};

TEST_F(HintTest, ShowsThinkingThenTheAnswerOverThePictureAndGoesAtTheNextKey) {
    HintHost h;
    openGameScreen();
    h.startClock();
    const std::uint64_t generation = screenGeneration();
    h.requestHint();
    h.poll();
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == with(thinkingView()); }));
    hinting::release();
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == with(hinting::Task::viewOf("position 1", "7")); }));
    // Drawn over the picture, never into the machine's planes.
    EXPECT_EQ(screenGeneration(), generation);
    pressKey("x");
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == plain(); }));
    h.stopHints();
}

// A hint asked for while the game moves (a replay, the banner) is worked out
// for the position where it comes to rest, and one shown goes with any change.
TEST_F(HintTest, AskedWhileTheGameMovesItAnswersWhereTheGameComesToRest) {
    HintHost h;
    openGameScreen();
    h.startClock();
    h.requestHint();
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == with(thinkingView()); }));
    // Entries of a replay and a new board: still thinking, no task made yet.
    h.gameChanged({GameNews::Kind::Moved});
    h.gameChanged({GameNews::Kind::SetUp, 3});
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == with(thinkingView()); }));
    EXPECT_EQ(hinting::made, 0);
    h.poll();  // at rest
    EXPECT_EQ(hinting::made, 1);
    hinting::release();
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == with(hinting::Task::viewOf("position 1", "7")); }));
    // Shown, it goes with the next change of the position, also without a key.
    h.gameChanged({GameNews::Kind::Moved});
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == plain(); }));
    h.stopHints();
}

TEST_F(HintTest, ChangesOfEveryKindTakeAShownHintAway) {
    for (const GameNews::Kind kind : {GameNews::Kind::Moved, GameNews::Kind::SetUp, GameNews::Kind::Cleared,
                                      GameNews::Kind::HelpShown, GameNews::Kind::HelpGone, GameNews::Kind::Message,
                                      GameNews::Kind::MessageGone, GameNews::Kind::Restored}) {
        hinting::released = true;
        HintHost h;
        openGameScreen();
        h.startClock();
        h.requestHint();
        h.poll();
        EXPECT_TRUE(showsWithin(h, [&] { return h.shown != plain() && h.shown != with(thinkingView()); }));
        h.gameChanged({kind});
        EXPECT_TRUE(showsWithin(h, [&] { return h.shown == plain(); })) << static_cast<int>(kind);
        h.stopHints();
    }
}

TEST_F(HintTest, AnAnswerForAPositionLeftBehindIsNeverShown) {
    HintHost h;
    openGameScreen();
    h.startClock();
    h.requestHint();
    h.poll();
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == with(thinkingView()); }));
    pressKey("x");  // the position may change: the hint goes before its answer comes
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == plain(); }));
    hinting::release();
    // However long the answer takes to arrive, it is not shown.
    for (int i = 0; i < 200; ++i) {
        advanceVirtualTime(hostcore::FRAME_PERIOD);
        h.checkPoint();
        ASSERT_EQ(h.shown, plain()) << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    h.stopHints();
}

// ---- the colour marks ----

// Pieces of colours 1 and 2 drawn in the machine's planes, and the news of them.
GameNews newsOf(GameNews::Kind kind, const std::vector<PieceBox>& pieces, int moves = 1) {
    for (const PieceBox& p : pieces) fillBox(p.x, p.y, p.w - 1, p.h - 1, p.colour);
    return {kind, 0, moves, pieces};
}

TEST_F(HintTest, MarksShowWhileOnAndMoveWithTheNews) {
    HintHost h;
    openGameScreen();
    h.startClock();
    const std::vector<PieceBox> first{{1, 8, 9, 46, 46}, {2, 104, 9, 46, 46}};
    const std::vector<PieceBox> later{{1, 8, 57, 46, 46}, {2, 152, 9, 46, 46}};
    auto marked = [](const std::vector<PieceBox>& pieces) {
        std::vector<std::uint32_t> frame = plain();
        drawMarks(frame, pieces);
        return frame;
    };
    h.gameChanged(newsOf(GameNews::Kind::SetUp, first));
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == plain(); }));  // off at first
    h.setMarks(true);
    EXPECT_TRUE(h.marks());
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == marked(first) && h.shown != plain(); }));
    // The pieces moved: the marks go with them, none left behind.
    clearScreen();
    h.gameChanged(newsOf(GameNews::Kind::Moved, later));
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == marked(later) && h.shown != plain(); }));
    // A clear covers the board: no marks until the next board.
    h.gameChanged(newsOf(GameNews::Kind::Cleared, later));
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == plain(); }));
    h.gameChanged(newsOf(GameNews::Kind::SetUp, later, 0));
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == marked(later); }));
    h.hostFeature(keytable::Action::Marks);  // the key: off again
    EXPECT_FALSE(h.marks());
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == plain(); }));
    h.stopHints();
}

// ---- the dead-end watch ----

using K = GameNews::Kind;

struct WatchTest : HintTest {
    // The watch as `on` says, this news, and the game then at rest.
    static void atRestAfter(HintHost& h, const GameNews& news, bool on = true) {
        openGameScreen();
        h.startClock();
        h.setWatch(on);
        h.gameChanged(news);
        h.poll();
    }
    // Lets the picture stand for a while: true when it showed `want` all along.
    static bool staysFor(HintHost& h, const std::function<bool()>& want) {
        for (int i = 0; i < 100; ++i) {
            advanceVirtualTime(hostcore::FRAME_PERIOD);
            h.checkPoint();
            if (!want()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(WatchTest, AProvedDeadEndSaysSoUntilTheNextKey) {
    HintHost h;
    openGameScreen();
    h.startClock();
    h.hostFeature(keytable::Action::Watch);
    ASSERT_TRUE(h.watching());
    h.gameChanged({K::Moved, 0, 3});
    EXPECT_EQ(hinting::watches, 0);  // not while the game moves
    h.poll();
    EXPECT_TRUE(showsWithin(h, [&] { return hinting::watches == 1; }));
    hinting::release();
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == with(deadEndView()); }));
    EXPECT_TRUE(h.deadEndShown());
    pressKey("x");
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == plain(); }));
    EXPECT_FALSE(h.deadEndShown());
    h.stopHints();
}

// Only a proof speaks: a clear found, or nothing decided within the budget,
// leaves the picture as it is.
TEST_F(WatchTest, AClearOrNothingDecidedSaysNothing) {
    for (const char* answer : {"clear", "open"}) {
        SCOPED_TRACE(answer);
        hinting::watchAnswer = answer;
        hinting::released = true;
        hinting::watches = 0;
        HintHost h;
        atRestAfter(h, {K::Moved, 0, 1});
        EXPECT_TRUE(showsWithin(h, [&] { return hinting::watches == 1; }));
        EXPECT_TRUE(staysFor(h, [&] { return h.shown == plain() && !h.deadEndShown(); }));
        h.stopHints();
    }
}

TEST_F(WatchTest, LooksOnlyWhileOnAndOnlyAtBoardsWithMoves) {
    const struct {
        const char* what;
        bool on;
        GameNews news;
        int watches;
    } cases[] = {
        {"off", false, {K::Moved, 0, 4}, 0},
        {"after a move", true, {K::Moved, 0, 4}, 1},
        {"a new board", true, {K::SetUp, 2, 0}, 0},
        {"a key before the first move", true, {K::Moved, 0, 0}, 0},
        {"the key list shown", true, {K::HelpShown, 0, 4}, 0},
        {"the key list gone", true, {K::HelpGone, 0, 4}, 1},
        {"a clear", true, {K::Cleared, 0, 4}, 0},
    };
    hinting::released = true;
    hinting::watchAnswer = "clear";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hinting::watches = 0;
        HintHost h;
        atRestAfter(h, c.news, c.on);
        EXPECT_TRUE(staysFor(h, [&] { return hinting::watches <= c.watches; }));
        EXPECT_EQ(hinting::watches, c.watches);
        h.stopHints();
    }
}

// The next change gives a watch under way up: its answer, a dead end of the
// position before, never shows.
TEST_F(WatchTest, AWatchUnderWayIsGivenUpAtTheNextChange) {
    HintHost h;
    atRestAfter(h, {K::Moved, 0, 1});
    EXPECT_TRUE(showsWithin(h, [&] { return hinting::watches == 1; }));
    h.gameChanged({K::HelpShown, 0, 1});
    hinting::release();
    EXPECT_TRUE(staysFor(h, [&] { return h.shown == plain() && !h.deadEndShown(); }));
    // Turned off, it says no more, also of a proof it was working out.
    hinting::released = false;
    h.gameChanged({K::HelpGone, 0, 1});
    h.poll();
    EXPECT_TRUE(showsWithin(h, [&] { return hinting::watches == 2; }));
    h.setWatch(false);
    hinting::release();
    EXPECT_TRUE(staysFor(h, [&] { return h.shown == plain() && !h.deadEndShown(); }));
    h.stopHints();
}

// A hint asked for meanwhile takes precedence: the watch gives way, and its
// line goes for the hint's own.
TEST_F(WatchTest, AHintAskedForTakesPrecedence) {
    HintHost h;
    atRestAfter(h, {K::Moved, 0, 1});
    EXPECT_TRUE(showsWithin(h, [&] { return hinting::watches == 1; }));
    h.requestHint();
    h.poll();
    EXPECT_TRUE(showsWithin(h, [&] { return hinting::made == 2 && h.shown == with(thinkingView()); }));
    hinting::release();
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == with(hinting::Task::viewOf("position 2", "7")); }));
    EXPECT_TRUE(staysFor(h, [&] { return !h.deadEndShown(); }));
    // Shown, the line gives way to a hint too.
    h.gameChanged({K::Moved, 0, 2});
    h.poll();
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == with(deadEndView()); }));
    h.requestHint();
    EXPECT_FALSE(h.deadEndShown());
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == with(thinkingView()); }));
    h.stopHints();
}

// ---- undo, redo and the board's code ----

// A host whose clipboard takes what it is given.
class ShareHost : public HintHost {
public:
    std::vector<std::string> copied;

protected:
    std::string copyBoardCode(const std::string& code) override {
        copied.push_back(code);
        return " (copied)";
    }
};

std::string theCode() { return "ACODE"; }

struct NoteTest : HintTest {
    void TearDown() override {
        setBoardCodeWriter(nullptr);
        HintTest::TearDown();
    }
    // The picture with this line of the game over it.
    static std::vector<std::uint32_t> withNote(const std::string& line) {
        std::vector<std::uint32_t> frame = plain();
        drawNote(frame, line);
        return frame;
    }
};

// Undo and redo are asked of the game: the machine keeps the latest request
// for the game's key-wait loop, or, while the game is busy, refuses it with
// the game's line, also one kept when the game becomes busy.
TEST_F(NoteTest, UndoAndRedoAreKeptForTheGameOrRefusedWhileItIsBusy) {
    ShareHost h;
    setHost(&h);  // the machine tells the host of a refusal
    openGameScreen();
    h.startClock();
    h.hostFeature(keytable::Action::Undo);
    h.hostFeature(keytable::Action::Redo);
    EXPECT_EQ(takeGameRequest(), keytable::Action::Redo);
    EXPECT_EQ(takeGameRequest(), keytable::Action::Text);
    {
        const GameBusy outer("busy outside");
        {
            const GameBusy inner("busy inside");
            h.hostFeature(keytable::Action::Undo);
            EXPECT_EQ(takeGameRequest(), keytable::Action::Text);
            EXPECT_TRUE(showsWithin(h, [&] { return h.shown == withNote("busy inside"); }));
        }
        h.hostFeature(keytable::Action::Redo);
        EXPECT_TRUE(showsWithin(h, [&] { return h.shown == withNote("busy outside"); }));
    }
    h.hostFeature(keytable::Action::Undo);
    {
        const GameBusy busy("busy now");
        EXPECT_EQ(takeGameRequest(), keytable::Action::Text);
        EXPECT_TRUE(showsWithin(h, [&] { return h.shown == withNote("busy now"); }));
    }
    // Free again: kept.
    h.hostFeature(keytable::Action::Undo);
    EXPECT_EQ(takeGameRequest(), keytable::Action::Undo);
    EXPECT_EQ(keysPressed(), 0u);  // no key of the game
    h.stopHints();
}

// The game's line goes over the picture until the next key or change of the
// position; the share key shows the board's code and copies it; either takes
// the place of a hint, as a key would.
TEST_F(NoteTest, LinesStandUntilTheNextKeyOrChange) {
    ShareHost h;
    openGameScreen();
    h.startClock();
    h.gameNote("Undo: a move taken back");
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == withNote("Undo: a move taken back"); }));
    pressKey("x");
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == plain(); }));
    EXPECT_EQ(readKey(), "x");  // the game takes the key
    h.gameNote("Redo: a move put back");
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == withNote("Redo: a move put back"); }));
    h.gameChanged({GameNews::Kind::Restored});
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == plain(); }));

    // Before the game hands its writer over there is no board to share.
    h.hostFeature(keytable::Action::Share);
    EXPECT_TRUE(h.copied.empty());
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == withNote("Share: no board shows yet"); }));
    setBoardCodeWriter(theCode);
    h.hostFeature(keytable::Action::Share);
    EXPECT_EQ(h.copied, std::vector<std::string>{"ACODE"});
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == withNote("Board code (copied): ACODE"); }));
    // A hint shown goes, in the host's line area the code stands alone.
    h.gameChanged({GameNews::Kind::Moved});
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == plain(); }));
    hinting::released = true;
    h.requestHint();
    h.poll();
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown != plain() && h.shown != with(thinkingView()); }));
    h.hostFeature(keytable::Action::Share);
    EXPECT_TRUE(showsWithin(h, [&] { return h.shown == withNote("Board code (copied): ACODE"); }));
    h.stopHints();
}

// A line goes in the rows of the host's line area, cut at blanks; a word
// longer than a row (a board's code) goes on in the next, and what the area
// has no room for goes on below it: nothing of the line is lost, where the
// hint's line keeps to the area.
TEST(Note, TheWholeLineShowsInTheHostsLineArea) {
    setHostLineArea({418, 164, 195, 42});  // the game's: two rows of 23 letters
    const std::string code = "AArN-Oeu_Pfv8MVDQAAAAAAAAAAAAAQAAAAAAAAEg8";
    const struct {
        std::string line;
        std::vector<std::string> rows;
    } cases[] = {
        {"Undo: back at the board's start", {"Undo: back at the", "board's start"}},
        {"Board code (copied): " + code, {"Board code (copied):", code.substr(0, 23), code.substr(23)}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts;
        const std::vector<ScreenRect> rows = noteRows(c.line, &texts);
        EXPECT_EQ(texts, c.rows) << c.line;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k].x, 418) << c.line;
            EXPECT_EQ(rows[k].y, 164 + 22 * static_cast<int>(k)) << c.line;
            EXPECT_TRUE(rows[k].onScreen()) << c.line;
        }
    }
    HintView v;
    v.line = "Board code " + code;
    EXPECT_EQ(layOutHint(v).lineTexts, (std::vector<std::string>{"Board code", code.substr(0, 23)}));
    setHostLineArea({8, 0, 624, 42});
}

}  // namespace

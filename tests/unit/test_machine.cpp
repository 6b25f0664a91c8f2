// The machine: key traps at check points, the keyboard buffer and waits, the tone
// schedule, the clock and random numbers, and safe writes of data files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <thread>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "platform/costs.h"
#include "platform/file_faults.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/system/files.h"
#include "platform/whole_file.h"

namespace {

// A host that records tones and can act at a chosen check point or wait.
struct TestHost : Host {
    // Every scheduled tone and bell in order, with start and length in virtual time, so the tests
    // can check the sound without playing any.
    std::vector<ToneEvent> tones;
    int checkPoints = 0;
    // Counted from 1. The -1 matches no check point, since the counter is raised before it is
    // compared.
    int actAt = -1;                  // check point number at which `act` runs
    std::function<void()> act;
    int waits = 0;
    int keyAfterWaits = -1;          // waitKey finds a key after this many empty looks
    void checkPoint() override {
        // The comparison is for equality, so act runs once although check points go on.
        if (++checkPoints == actAt && act) act();
    }
    void waitingForKey() override {
        // The key is pressed from inside the wait, which is the only way for one to arrive while
        // waitKey holds the thread.
        if (++waits == keyAfterWaits) pressKey("w");
    }
    void toneScheduled(const ToneEvent& e) override { tones.push_back(e); }
};

// Globals, because the trap handlers are free functions without arguments. SetUp clears them for
// each test.
int helpRuns = 0;
int stopRuns = 0;
int pixelSeenByHelp = -1;

void helpHandler() {
    ++helpRuns;
    // This point lies inside the box that the first trap test fills, so its value tells whether
    // the handler ran before or after the fill.
    pixelSeenByHelp = pixelAttribute(300, 300);
    // The handler moves the cursor and changes the colour on purpose: the tests then see whether
    // the interrupted work gets its own back.
    locateText(20, 1);
    setTextColour(2);
    printText("HELP", false);
}

void stopHandler() { ++stopRuns; }

class Machine : public ::testing::Test {
protected:
    TestHost testHost;
    void SetUp() override {
        // The reset comes first, so that the screen is opened on a fresh machine and with the
        // test's host in place.
        resetMachine();
        setHost(&testHost);
        openGameScreen();
        clearScreen();
        setTextColour(7);
        helpRuns = stopRuns = 0;
        pixelSeenByHelp = -1;
        // Cleared last, so that check points passed while the screen was being set up are not
        // counted.
        testHost.checkPoints = 0;
    }
    void TearDown() override {
        // An open file or an unused fault would otherwise reach into the next test. The host is
        // taken away because testHost is destroyed with the fixture.
        abandonOpenFile();
        injectFileFault(FileFaultStep::None);
        setHost(nullptr);
    }
    // Runs `act` at the n-th check point from now.
    void actAfter(int n, std::function<void()> act) {
        // The host counts from the start of the test, so the number is shifted: with 40 check
        // points passed, n = 20 acts at number 60.
        testHost.actAt = testHost.checkPoints + n;
        testHost.act = std::move(act);
    }
};

std::string textRow(int n) {
    // Rows count from 1: n lines are read and the last one is kept. Trailing blanks go, so an
    // empty row compares equal to "".
    std::istringstream in(textPlaneUtf8());
    std::string line;
    for (int i = 0; i < n; ++i) std::getline(in, line);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::string colourRow(int n) {
    // Works like textRow, with one colour digit for each character and a dot where there is none.
    std::istringstream in(textPlaneColours());
    std::string line;
    for (int i = 0; i < n; ++i) std::getline(in, line);
    while (!line.empty() && line.back() == '.') line.pop_back();
    return line;
}

// ---- traps -----------------------------------------------------------------------------

TEST_F(Machine, HelpRunsAtTheNextCheckPointAndTheInterruptedWorkResumesUntouched) {
    // The last argument turns the trap on or off. A press is only noted by pressTrappedKey; the
    // handler runs inside the next call that passes a check point.
    trapKey(KEY_HELP, helpHandler, true);
    locateText(3, 5);
    setTextColour(4);
    printText("ab", false);
    pressTrappedKey(KEY_HELP);
    EXPECT_EQ(helpRuns, 0);  // nothing happens before a check point
    fillBox(290, 290, 20, 20, 6);
    EXPECT_EQ(helpRuns, 1);
    EXPECT_EQ(pixelSeenByHelp, 0);  // the handler ran before the fill acted
    EXPECT_EQ(pixelAttribute(300, 300), 6);
    printText("cd", false);
    EXPECT_EQ(helpRuns, 1);
    // "ab" went to columns 5 and 6 in colour 4. The handler then moved to row 20 and took colour
    // 2, yet "cd" follows at column 7 in colour 4, so both were put back.
    EXPECT_EQ(textRow(3), "    abcd");
    EXPECT_EQ(colourRow(3), "....4444");
    EXPECT_EQ(textRow(20), "HELP");
    EXPECT_EQ(colourRow(20), "2222");
    EXPECT_EQ(readKey(), "");  // a trapped press never reaches the keyboard buffer
}

TEST_F(Machine, HelpDuringAWaitRunsInsideItAndTheWaitGoesOn) {
    trapKey(KEY_HELP, helpHandler, true);
    locateText(2, 2);
    setTextColour(3);
    // The 100th check point must fall within the half second of the wait below, or the handler
    // would not run during it.
    actAfter(100, [] { pressTrappedKey(KEY_HELP); });
    const std::int64_t t0 = virtualNowNs();
    sleepOrKey(0.5);
    EXPECT_EQ(helpRuns, 1);
    // The handler must neither end the wait early nor count as a key press.
    EXPECT_GE(virtualNowNs() - t0, 500 * cost::MS);
    printText("x", false);
    // The cursor and the colour set before the wait hold after it, although the handler changed
    // both.
    EXPECT_EQ(textRow(2), " x");
    EXPECT_EQ(colourRow(2), ".3");
}

TEST_F(Machine, HelpPressedWhileItsTrapIsOffIsLost) {
    struct Case {
        const char* what;
        void (*before)();
    };
    // A lambda without captures converts to a plain function pointer, so each case can carry its
    // own set-up.
    const Case cases[] = {
        {"trap off", [] { trapKey(KEY_HELP, helpHandler, false); }},
        {"traps never armed", [] {}},
        {"only STOP armed", [] { trapKey(KEY_STOP, stopHandler, true); }},
    };
    for (const Case& c : cases) {
        // Each case starts without traps; the handler that the case before turned on would
        // otherwise still be there.
        resetMachine();
        helpRuns = 0;
        c.before();
        pressTrappedKey(KEY_HELP);
        // The check point at which the press is dropped. With the trap turned on before it, this
        // test would not tell a lost press from a kept one.
        readKey();
        trapKey(KEY_HELP, helpHandler, true);  // turning it on later does not run it
        readKey();
        printText("x", false);
        EXPECT_EQ(helpRuns, 0) << c.what;
        EXPECT_EQ(readKey(), "") << c.what;
    }
}

TEST_F(Machine, StopWithItsTrapOnRunsTheHandlerAndEndsTheProgram) {
    // A trapped STOP differs from HELP: the handler runs once and then ProgramEnd is thrown, so
    // the interrupted call does not resume and its text is not printed.
    trapKey(KEY_STOP, stopHandler, true);
    pressTrappedKey(KEY_STOP);
    EXPECT_EQ(stopRuns, 0);
    try {
        printText("never", false);
        FAIL() << "no ProgramEnd";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.status, 0);
    }
    EXPECT_EQ(stopRuns, 1);
    EXPECT_EQ(textRow(1), "");
}

TEST_F(Machine, StopBeforeAnyTrapIsArmedEndsTheProgramAtTheNextCheckPoint) {
    // Without any trap set up, HELP is simply lost, but STOP still ends the program, with status 0
    // and without a handler.
    pressTrappedKey(KEY_STOP);
    try {
        readKey();
        FAIL() << "no ProgramEnd";
    } catch (const ProgramEnd& e) {
        EXPECT_EQ(e.status, 0);
    }
    EXPECT_EQ(stopRuns, 0);
}

TEST_F(Machine, StopWithItsTrapOffOnceArmedIsLost) {
    // Setting the STOP trap to off is not the same as never setting it: here the press is dropped
    // instead of ending the program.
    trapKey(KEY_STOP, stopHandler, false);
    trapKey(KEY_HELP, helpHandler, true);
    pressTrappedKey(KEY_STOP);
    EXPECT_NO_THROW(readKey());
    // Turning the trap on later must not bring the dropped press back.
    trapKey(KEY_STOP, stopHandler, true);
    EXPECT_NO_THROW(readKey());
    EXPECT_EQ(stopRuns, 0);
}

TEST_F(Machine, ClosingTheWindowEndsAtOnceBeforeTheTrapsAndAsksToSaveAfter) {
    // Before any trap is set the close ends the program directly. Once one is set it throws
    // CloseRequest instead, which leaves the caller the chance to save, and the STOP handler is
    // not run for it.
    requestClose();
    EXPECT_THROW(readKey(), ProgramEnd);
    EXPECT_NO_THROW(readKey());  // acted on once

    trapKey(KEY_STOP, stopHandler, true);
    requestClose();
    EXPECT_THROW(printText("x", false), CloseRequest);
    EXPECT_EQ(stopRuns, 0);
}

// ---- keyboard ----------------------------------------------------------------------------

TEST_F(Machine, ReadKeyGivesTheKeysInOrderAndNeverWaits) {
    // The length of 2 keeps the leading NUL. This key is two characters long but takes one place
    // in the buffer and comes out in one read.
    const std::string up("\0H", 2);
    pressKey("a");
    pressKey(up);
    pressKey("\r");
    EXPECT_TRUE(keyPending());
    EXPECT_EQ(readKey(), "a");
    EXPECT_EQ(readKey(), up);
    EXPECT_EQ(readKey(), "\r");
    EXPECT_FALSE(keyPending());
    const std::int64_t t0 = virtualNowNs();
    EXPECT_EQ(readKey(), "");
    // An empty look costs exactly one poll of virtual time. Without that cost a loop that polls
    // for a key would never let the clock move.
    EXPECT_EQ(virtualNowNs() - t0, cost::KEY_POLL);
}

TEST_F(Machine, KeyBufferHoldsAtMostItsSizeLaterKeysAreDropped) {
    // Each key is a different character, so the reads below show which ones were kept: the first
    // KEY_BUFFER_SIZE, in order, and not the newest.
    for (std::size_t i = 0; i < KEY_BUFFER_SIZE + 5; ++i) pressKey(std::string(1, static_cast<char>('A' + i)));
    for (std::size_t i = 0; i < KEY_BUFFER_SIZE; ++i) EXPECT_EQ(readKey(), std::string(1, static_cast<char>('A' + i)));
    EXPECT_EQ(readKey(), "");
    pressKey("z");  // room again
    EXPECT_EQ(readKey(), "z");
}

TEST_F(Machine, WaitKeyConsumesOneWholeKey) {
    // If waitKey took characters instead of keys, the P of this text would be left and come out
    // before the b.
    pressKey(std::string("\0P", 2));
    pressKey("b");
    waitKey();
    EXPECT_EQ(readKey(), "b");
    EXPECT_EQ(readKey(), "");
}

TEST_F(Machine, WaitKeyLetsTimePassUntilAKeyComes) {
    testHost.keyAfterWaits = 5;
    const std::int64_t t0 = virtualNowNs();
    waitKey();
    EXPECT_EQ(testHost.waits, 5);
    // The key comes at the fifth look, so four whole steps have passed between the looks. The
    // fifth need not have passed, hence 4 and not 5.
    EXPECT_GE(virtualNowNs() - t0, 4 * cost::KEY_WAIT_STEP);
    // The key that ended the wait is used up by waitKey, unlike with sleepOrKey, which leaves it
    // to be read.
    EXPECT_FALSE(keyPending());
}

TEST_F(Machine, SleepOrKeyReturnsAtTheFirstKeyAndLeavesItPending) {
    // A key already there: no wait at all.
    pressKey("k");
    std::int64_t t0 = virtualNowNs();
    sleepOrKey(5);
    // Less than one step means that the buffer is looked at before the first step is taken.
    EXPECT_LT(virtualNowNs() - t0, cost::KEY_WAIT_STEP);
    EXPECT_EQ(readKey(), "k");

    // No key: the whole time.
    t0 = virtualNowNs();
    sleepOrKey(0.25);
    EXPECT_GE(virtualNowNs() - t0, 250 * cost::MS);
    // The wait goes in steps, so it may end late, but by less than one step.
    EXPECT_LT(virtualNowNs() - t0, 250 * cost::MS + cost::KEY_WAIT_STEP);

    // A key arriving during the wait ends it early.
    actAfter(20, [] { pressKey("m"); });
    t0 = virtualNowNs();
    sleepOrKey(5);
    EXPECT_LT(virtualNowNs() - t0, 30 * cost::KEY_WAIT_STEP);
    EXPECT_EQ(readKey(), "m");
}

// ---- tones ------------------------------------------------------------------------------------

TEST_F(Machine, ElevenShortTonesPlayBackToBackInAboutSixtyMilliseconds) {
    // Tone lengths are given in ticks. Eleven tones of 0.1 tick make 1.1 ticks, and the 60 ms with
    // its 1 ms margin below hold only for a tick of about 53.6 to 55.5 ms.
    const double tickNs = TICK_SECONDS * 1e9;
    const std::int64_t t0 = virtualNowNs();
    std::vector<std::int64_t> returns;
    for (int i = 0; i < 11; ++i) {
        playTone(1600 - 100 * i, 0.1);
        returns.push_back(virtualNowNs());
    }
    ASSERT_EQ(testHost.tones.size(), 11u);
    // Each call returns while the tone before is still playing, so the game is
    // never behind the sound.
    for (std::size_t i = 1; i < 11; ++i) EXPECT_LT(returns[i], testHost.tones[i].startNs) << i;
    EXPECT_EQ(testHost.tones[0].startNs, t0);
    for (std::size_t i = 0; i < 11; ++i) {
        const ToneEvent& e = testHost.tones[i];
        EXPECT_FALSE(e.bell);
        EXPECT_EQ(e.frequency, 1600 - 100.0 * static_cast<double>(i));
        // The length is a whole number of nanoseconds, so up to 1 ns may be lost against the exact
        // product.
        EXPECT_NEAR(static_cast<double>(e.durationNs), 0.1 * tickNs, 1.0);
        if (i > 0) {
            // Exact equality, since both sides are whole nanoseconds: a gap or an overlap of even
            // one would be wrong.
            EXPECT_EQ(e.startNs, testHost.tones[i - 1].startNs + testHost.tones[i - 1].durationNs) << i;
        }
    }
    const ToneEvent& last = testHost.tones.back();
    const double sweep = static_cast<double>(last.startNs + last.durationNs - t0);
    EXPECT_NEAR(sweep, 11 * 0.1 * tickNs, 0.01 * tickNs);
    EXPECT_NEAR(sweep / 1e6, 60.0, 1.0);
    // playTone returns once its tone has started: the last one is still playing.
    EXPECT_LT(virtualNowNs(), last.startNs + last.durationNs);
}

TEST_F(Machine, ToneAfterAPauseStartsAtOnce) {
    playTone(440, 1);
    advanceVirtualTime(300 * cost::MS);  // the game busy past the first tone's end
    const std::int64_t t1 = virtualNowNs();
    playTone(880, 1);
    ASSERT_EQ(testHost.tones.size(), 2u);
    // A tone that comes after a silence starts at the current time. It is not set right behind the
    // old one, which would put its start in the past.
    EXPECT_EQ(testHost.tones[1].startNs, t1);
}

TEST_F(Machine, BeepComesAfterTheToneInProgress) {
    // Two ticks, so the tone is still playing when beep is called and the bell has to queue behind
    // it.
    playTone(440, 2);
    beep();
    ASSERT_EQ(testHost.tones.size(), 2u);
    const ToneEvent& tone = testHost.tones[0];
    const ToneEvent& bell = testHost.tones[1];
    EXPECT_TRUE(bell.bell);
    EXPECT_EQ(bell.startNs, tone.startNs + tone.durationNs);
    EXPECT_EQ(bell.durationNs, cost::BELL_LENGTH);
    // Like playTone, beep returns once its sound has started, not when it was merely queued.
    EXPECT_GE(virtualNowNs(), bell.startNs);

    // By now the bell is over, so the next one has nothing to follow and starts at the current
    // time.
    advanceVirtualTime(200 * cost::MS);
    const std::int64_t t = virtualNowNs();
    beep();
    ASSERT_EQ(testHost.tones.size(), 3u);
    EXPECT_EQ(testHost.tones[2].startNs, t);
}

// ---- clock --------------------------------------------------------------------------------------

std::int64_t localEpoch(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    // The local time is counted as if it were UTC, in days since 1970 times 86400 plus the time of
    // day, so the results do not depend on the time zone of the machine running the test.
    const sys_days date = year{y} / month{mo} / day{d};
    return date.time_since_epoch().count() * 86400 + h * 3600 + mi * 60 + s;
}

TEST_F(Machine, DateTimeAndSecondsFromTheClockStart) {
    struct Case {
        int y;
        unsigned mo, d;
        int h, mi, s;
        std::int64_t laterNs;  // virtual time after the start
        const char* date;
        const char* time;
        double seconds;
    };
    // The time text rounds to the nearest second while the seconds keep their hundredths: 12:34:56
    // is second 45296, and half a second later the text shows :57 but the seconds are 45296.50.
    // The February cases cover the leap years: 2000 has a 29th, 2100 does not.
    const Case cases[] = {
        {2000, 1, 1, 0, 0, 0, 0, "2000-01-01", "00:00:00", 0.0},
        {2026, 12, 20, 12, 34, 56, 1'234'000'000, "2026-12-20", "12:34:57", 45297.23},
        {2026, 12, 20, 12, 34, 56, 400'000'000, "2026-12-20", "12:34:56", 45296.40},
        {2026, 12, 20, 12, 34, 56, 500'000'000, "2026-12-20", "12:34:57", 45296.50},
        {2026, 6, 15, 8, 0, 0, (3 * 3600 + 25 * 60 + 10) * 1'000'000'000LL + 600'000'000, "2026-06-15", "11:25:11",
         41110.60},
        // The second rounds up past midnight, and the date with it.
        {2026, 12, 20, 23, 59, 59, 600'000'000, "2026-12-21", "00:00:00", 86399.60},
        {2026, 12, 20, 23, 59, 59, 400'000'000, "2026-12-20", "23:59:59", 86399.40},
        {2026, 12, 20, 23, 59, 59, 1'000'000'000, "2026-12-21", "00:00:00", 0.0},
        {2026, 12, 31, 23, 59, 59, 1'000'000'000, "2027-01-01", "00:00:00", 0.0},
        {2024, 2, 28, 23, 59, 59, 1'000'000'000, "2024-02-29", "00:00:00", 0.0},
        {2000, 2, 28, 23, 59, 59, 1'000'000'000, "2000-02-29", "00:00:00", 0.0},
        {2100, 2, 28, 23, 59, 59, 1'000'000'000, "2100-03-01", "00:00:00", 0.0},
    };
    for (const Case& c : cases) {
        resetMachine();  // virtual time 0
        setClockStart(localEpoch(c.y, c.mo, c.d, c.h, c.mi, c.s));
        // Virtual time stands at 0 after the reset, so this step alone is the distance from the
        // clock start.
        advanceVirtualTime(c.laterNs);
        SCOPED_TRACE(testing::Message() << c.date << " " << c.h << ":" << c.mi << ":" << c.s << " +" << c.laterNs);
        // Near midnight the seconds and the texts can belong to different days: 86399.60 is still
        // the old day, while the date and time already show the new one.
        EXPECT_NEAR(secondsSinceMidnight(), c.seconds, 1e-6);
        EXPECT_EQ(dateText(), c.date);
        EXPECT_EQ(timeText(), c.time);
    }
}

TEST_F(Machine, ClockAdvancesWithVirtualTime) {
    resetMachine();
    setClockStart(localEpoch(2026, 3, 1, 10, 0, 0));
    const double before = secondsSinceMidnight();
    sleepOrKey(2.5);
    // The margin of 0.02 covers the last wait step and the cut to hundredths.
    EXPECT_NEAR(secondsSinceMidnight() - before, 2.5, 0.02);
    // 2.5 seconds after 10:00:00 is shown as :03, since the half rounds up.
    EXPECT_EQ(timeText(), "10:00:03");
}

TEST_F(Machine, WallClockGivesTheRealTimeOfDayToHundredths) {
    resetMachine();
    useWallClock();
    // Virtual time far from real time (a game stopped, a machine suspended)
    // changes nothing: the date and time are those of the system's clock.
    advanceVirtualTime(5LL * 3600 * 1'000'000'000);
    // Gives the system's local time, moved by whole seconds. Year first and fixed widths make
    // comparing the texts the same as comparing the times.
    auto realNow = [](int plusSeconds, const char* format) {
        const std::time_t t = std::time(nullptr) + plusSeconds;
        std::tm local{};
        localtime_r(&t, &local);
        char buf[32];
        std::strftime(buf, sizeof buf, format, &local);
        return std::string(buf);
    };
    // The three are taken in this order so that the shown time must lie between the other two,
    // even if a second passes in between.
    const std::string before = realNow(0, "%Y-%m-%d %H:%M:%S");
    const std::string shown = dateText() + " " + timeText();
    const std::string after = realNow(1, "%Y-%m-%d %H:%M:%S");  // timeText rounds to the nearest second
    EXPECT_TRUE(shown >= before && shown <= after) << before << " <= " << shown << " <= " << after;
    // The seed's clock changes every hundredth of a second, not once a second.
    std::set<double> seen;
    // Twenty looks 15 ms apart take about 0.3 seconds. A clock that changes once a second would
    // give at most a few different values; asking for 10 of 20 leaves room for a slow machine.
    for (int n = 0; n < 20; ++n) {
        seen.insert(secondsSinceMidnight());
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    EXPECT_GE(seen.size(), 10u);
    // Rounding to hundredths changes nothing, so the values are whole hundredths already.
    for (const double s : seen) EXPECT_EQ(std::round(s * 100) / 100, s);
    // The virtual clock again, as the headless runner's --clock sets it.
    setClockStart(localEpoch(2026, 3, 1, 10, 0, 0));
    // The five hours of virtual time from above now count again: 10:00 plus 5 hours is 15:00.
    // Reading the wall clock has not moved the virtual time.
    EXPECT_EQ(dateText() + " " + timeText(), "2026-03-01 15:00:00");
}

// ---- random numbers -----------------------------------------------------------------------------

TEST_F(Machine, RandomUnitIsInTheUnitIntervalAndSpreadEvenly) {
    for (double seed : {0.0, 1.0, 12345.67, 86399.99}) {
        seedRandom(seed);
        constexpr int N = 16000;
        int bins[8] = {};
        double sum = 0;
        for (int i = 0; i < N; ++i) {
            const double r = randomUnit();
            // These two stop the test before the next lines use the number: a value of 1 would
            // give index 8, one past the last bin.
            ASSERT_GE(r, 0.0) << seed;
            ASSERT_LT(r, 1.0) << seed;
            ++bins[static_cast<int>(8 * r)];
            sum += r;
        }
        EXPECT_NEAR(sum / N, 0.5, 0.02) << seed;
        // 16000 numbers over 8 bins are 2000 each, with 200 either way allowed.
        for (int b : bins) EXPECT_NEAR(b, N / 8, N / 8 / 10) << seed;
    }
}

TEST_F(Machine, SameSeedSameNumbersAndEveryHundredthOfASecondCounts) {
    // Seeds anew on every call, so two calls with one seed must give the same 50 numbers whatever
    // was drawn before.
    auto draw = [](double seed) {
        seedRandom(seed);
        std::vector<double> v;
        for (int i = 0; i < 50; ++i) v.push_back(randomUnit());
        return v;
    };
    EXPECT_EQ(draw(4321.5), draw(4321.5));
    EXPECT_NE(draw(4321.5), draw(4321.51));
    std::set<double> firsts;
    // Seeds from 0.00 to 9.99 in hundredths. The first number drawn must already differ for each,
    // so nearby seeds do not have to be drawn from for a while to part.
    for (int i = 0; i < 1000; ++i) {
        seedRandom(i / 100.0);
        firsts.insert(randomUnit());
    }
    EXPECT_EQ(firsts.size(), 1000u);
}

// ---- data files ----------------------------------------------------------------------------------

class DataFiles : public Machine {
protected:
    // Optional, so that the directory can be made after the machine is set up and removed at a
    // chosen point in TearDown.
    std::optional<ScratchDirectory> scratch;
    void SetUp() override {
        Machine::SetUp();
        scratch.emplace("nemotas-files");
    }
    void TearDown() override {
        // The base comes first: it drops a file left open while the directory that holds its
        // temporary file still exists.
        Machine::TearDown();
        scratch.reset();
    }
};

TEST_F(DataFiles, WriteReplacesTheOldFileWhenClosed) {
    putFile("SCORE.DAT", "old contents");
    // The writes go to a temporary file next to the old one, which takes the old one's name when
    // it is closed. Until then a stop at any point leaves the old contents whole.
    createFile("SCORE.DAT");
    writeFile("new ");
    EXPECT_EQ(fileContents("SCORE.DAT"), "old contents");  // untouched while writing
    EXPECT_EQ(scratch->names().size(), 2u);                      // beside a temporary file
    writeFile("data");
    closeFile();
    EXPECT_EQ(fileContents("SCORE.DAT"), "new data");
    EXPECT_EQ(scratch->names(), std::set<std::string>{"SCORE.DAT"});

    createFile("NEW.DAT");  // a file that did not exist
    // A NUL and a CR LF must arrive as they are, without being cut short or changed as text.
    writeFile(std::string("a\0b\r\n", 5));
    closeFile();
    std::string bytes = "unchanged";
    ASSERT_EQ(readDataFile("NEW.DAT", bytes, 100).status, ReadStatus::Read);
    EXPECT_EQ(bytes, std::string("a\0b\r\n", 5));
    EXPECT_EQ(scratch->names(), (std::set<std::string>{"NEW.DAT", "SCORE.DAT"}));
}

TEST_F(DataFiles, ReadingAMissingFileFailsAndLeavesTheBytes) {
    std::string bytes = "unchanged";
    EXPECT_EQ(readDataFile("NONE.DAT", bytes, 100).status, ReadStatus::Missing);
    // The target is written only by a successful read, so a caller can set a default before it.
    EXPECT_EQ(bytes, "unchanged");
}

// A read takes a file of exactly its limit whole, and says of one byte more
// that it goes on past the limit: the data files' reader and the reader of
// other whole files alike, also where the limit is the size of a read's buffer.
TEST_F(DataFiles, AFileOfExactlyTheLimitIsWholeAndOneByteMoreIsCut) {
    const struct {
        std::size_t limit, size;
    } cases[] = {{0, 0}, {0, 1}, {100, 99}, {100, 100}, {100, 101}, {65536, 65536}, {65536, 65537}, {200000, 200000},
                 {200000, 200001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, limit " << c.limit);
        std::string file(c.size, 'x');
        for (std::size_t i = 0; i < file.size(); i += 7) file[i] = static_cast<char>('a' + i % 26);
        putFile("F.DAT", file);
        const bool cut = c.size > c.limit;
        const std::string kept = file.substr(0, c.limit);
        std::string bytes = "unchanged";
        const FileRead data = readDataFile("F.DAT", bytes, c.limit);
        EXPECT_EQ(data.status, ReadStatus::Read);
        EXPECT_EQ(data.cut, cut);
        EXPECT_EQ(data.reason.empty(), !cut) << data.reason;
        EXPECT_TRUE(bytes == kept) << bytes.size() << " bytes read";
        bytes = "unchanged";
        std::string reason;
        EXPECT_EQ(readWholeFile("F.DAT", bytes, c.limit, reason), cut ? WholeRead::TooLong : WholeRead::Read);
        EXPECT_TRUE(bytes == kept) << bytes.size() << " bytes read";
    }
}

// Every write keeps one order of system calls, whatever the file: the
// temporary file's name noted in the lock before the file is made, the bytes
// written, flushed to the disk, the file closed, and only then put in place of
// the old one, after which the note goes. A save that skipped the flush could
// put an empty file in place of a good one at a power cut.
TEST_F(DataFiles, AWriteNotesMakesWritesFlushesClosesThenReplaces) {
    std::string reason;
    ASSERT_EQ(lockDataSet("ZUBA.LCK", reason), LockStatus::Held) << reason;
    putFile("SCORE.DAT", "old contents");
    std::vector<std::string> record;
    sys::recordCalls(&record);
    createFile("SCORE.DAT");
    writeFile("new ");
    writeFile("data");
    const bool written = closeFile();
    std::string wholeReason;
    const bool wholeWritten = writeWholeFile("OTHER.DAT", "other", wholeReason);
    sys::recordCalls(nullptr);
    ASSERT_TRUE(written);
    ASSERT_TRUE(wholeWritten) << wholeReason;
    // The temporary files' names, as the record gives them.
    std::string temp, otherTemp;
    for (const std::string& line : record) {
        if (line.rfind("make SCORE.DAT.", 0) == 0) temp = line.substr(5);
        if (line.rfind("make OTHER.DAT.", 0) == 0) otherTemp = line.substr(5);
    }
    ASSERT_EQ(temp.size(), std::string("SCORE.DAT.").size() + 6) << testing::PrintToString(record);
    ASSERT_EQ(otherTemp.size(), std::string("OTHER.DAT.").size() + 6) << testing::PrintToString(record);
    const std::vector<std::string> expected = {"note " + temp + "\n", "make " + temp, "write 4", "write 4", "flush", "close",
                                               "replace " + temp + " SCORE.DAT", "note ",
                                               // a whole file of another kind: no note, the same order
                                               "make " + otherTemp, "write 5", "flush", "close",
                                               "replace " + otherTemp + " OTHER.DAT"};
    EXPECT_EQ(record, expected);
    EXPECT_EQ(fileContents("SCORE.DAT"), "new data");
    EXPECT_EQ(fileContents("OTHER.DAT"), "other");
}

TEST_F(DataFiles, AFailureAtAnyStepKeepsTheOldFileAndSaysWhy) {
    // One fault for each step of a write. The reasons are the system's own error texts.
    const struct {
        FileFaultStep step;
        const char* reason;
    } faults[] = {{FileFaultStep::Create, "Permission denied"},
                  {FileFaultStep::Write, "No space left on device"},
                  {FileFaultStep::Flush, "Input/output error"},
                  {FileFaultStep::Rename, "Invalid cross-device link"}};
    for (const auto& f : faults) {
        SCOPED_TRACE(f.reason);
        putFile("SCORE.DAT", "old contents");
        // The fault is set before the file is created, so even a failing create is covered.
        // createFile and writeFile are called without any check of their own: the failure is kept
        // and told by closeFile.
        injectFileFault(f.step);
        createFile("SCORE.DAT");
        writeFile("new ");
        writeFile("data");
        EXPECT_FALSE(closeFile());
        EXPECT_EQ(lastWriteFailure().name, "SCORE.DAT");
        EXPECT_EQ(lastWriteFailure().reason, f.reason);
        EXPECT_TRUE(writeLost());
        EXPECT_EQ(fileContents("SCORE.DAT"), "old contents");
        // The temporary file must be gone too, whichever step failed.
        EXPECT_EQ(scratch->names(), std::set<std::string>{"SCORE.DAT"});

        // The fault is used up and nothing is left open: the next write works,
        // and the file is no longer lost.
        createFile("SCORE.DAT");
        writeFile("again");
        EXPECT_TRUE(closeFile());
        EXPECT_EQ(fileContents("SCORE.DAT"), "again");
        EXPECT_FALSE(writeLost());
    }
}

// The files the game will not replace: the player's write-protected file, a
// directory, a pipe. The old one stays, and the write says why. (A pipe stands
// for a device too, which a wrong write as root would replace.)
TEST_F(DataFiles, NeverReplacesAProtectedFileADirectoryOrAPipe) {
    putFile("PROTECTED.DAT", "kept");
    ::chmod("PROTECTED.DAT", 0444);
    std::filesystem::create_directory("DIR.DAT");
    // The test stops if the pipe or the link cannot be made, as the cases below would then test an
    // ordinary new file.
    ASSERT_EQ(::mkfifo("PIPE.DAT", 0644), 0);
    // A link is judged by what it points to. Replacing the link itself would succeed and silently
    // put a plain file in its place.
    ASSERT_EQ(::symlink("PIPE.DAT", "LINK.DAT"), 0);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"PROTECTED.DAT", "Permission denied"}, {"DIR.DAT", "Is a directory"},
                 {"PIPE.DAT", "Not a regular file"}, {"LINK.DAT", "Not a regular file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        createFile(c.name);
        writeFile("new");
        EXPECT_FALSE(closeFile());
        EXPECT_EQ(lastWriteFailure().reason, c.reason);
    }
    // The contents and the kind of each entry are checked, not just the refusal, and the list of
    // names shows that no temporary file stayed behind.
    EXPECT_EQ(fileContents("PROTECTED.DAT"), "kept");
    EXPECT_TRUE(std::filesystem::is_directory("DIR.DAT"));
    EXPECT_TRUE(std::filesystem::is_fifo("PIPE.DAT"));
    EXPECT_TRUE(std::filesystem::is_symlink("LINK.DAT"));
    EXPECT_EQ(scratch->names(), (std::set<std::string>{"DIR.DAT", "LINK.DAT", "PIPE.DAT", "PROTECTED.DAT"}));
    ::chmod("PROTECTED.DAT", 0644);
}

TEST_F(DataFiles, StopWhileAFileIsOpenWaitsUntilItIsClosed) {
    putFile("SCORE.DAT", "old");
    trapKey(KEY_STOP, stopHandler, true);
    createFile("SCORE.DAT");
    // The press comes between create and close. Acting on it there would throw out of the middle
    // of the write and leave the new file unfinished.
    pressTrappedKey(KEY_STOP);
    EXPECT_NO_THROW(writeFile("new"));
    EXPECT_NO_THROW(closeFile());
    EXPECT_EQ(fileContents("SCORE.DAT"), "new");
    EXPECT_EQ(stopRuns, 0);
    // The held press is not lost: the first check point after the close runs the handler and ends
    // the program.
    EXPECT_THROW(readKey(), ProgramEnd);
    EXPECT_EQ(stopRuns, 1);
}

TEST_F(DataFiles, AFailedWriteWithStopOrCloseWaitingKeepsTheOldFileAndCountsAsLost) {
    // STOP or the window's close, held back while the file is open, act once
    // the failed write has dropped it; the loss is still known at the end.
    struct Case {
        const char* what;
        void (*press)();
    };
    const Case cases[] = {
        {"STOP", [] { pressTrappedKey(KEY_STOP); }},
        {"close", [] { requestClose(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putFile("SCORE.DAT", "old");
        trapKey(KEY_STOP, stopHandler, true);
        stopRuns = 0;
        createFile("SCORE.DAT");
        c.press();
        // Set after createFile, so the file is open and the press is already waiting when the
        // write fails.
        injectFileFault(FileFaultStep::Write);
        EXPECT_NO_THROW(writeFile("new"));
        bool acted = false;
        // With the STOP trap set, STOP throws ProgramEnd and the window's close throws
        // CloseRequest. Either may come out of closeFile here, so its return value cannot be
        // relied on and writeLost tells of the loss.
        try {
            closeFile();
        } catch (const ProgramEnd&) {
            acted = true;
        } catch (const CloseRequest&) {
            acted = true;
        }
        EXPECT_TRUE(acted) << "the press waiting for the write";
        EXPECT_TRUE(writeLost());
        EXPECT_EQ(fileContents("SCORE.DAT"), "old");
        EXPECT_EQ(scratch->names(), std::set<std::string>{"SCORE.DAT"});
        // Clears the loss and the trap, so the second case starts from a fresh machine.
        resetMachine();
    }
}

TEST_F(DataFiles, AbandoningAnOpenFileLeavesTheOldOne) {
    putFile("SCORE.DAT", "old");
    createFile("SCORE.DAT");
    writeFile("half");
    // Drops the temporary file without renaming it, so the half-written text never takes the old
    // file's name.
    abandonOpenFile();
    EXPECT_EQ(fileContents("SCORE.DAT"), "old");
    EXPECT_EQ(scratch->names(), std::set<std::string>{"SCORE.DAT"});
    EXPECT_NO_THROW(closeFile());  // nothing open: nothing happens
    EXPECT_EQ(fileContents("SCORE.DAT"), "old");
}

}  // namespace

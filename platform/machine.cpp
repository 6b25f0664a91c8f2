// The machine's heart: check points and key traps, keyboard buffer, virtual
// clock, tone schedule, time of day and random numbers.
#include "platform/machine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>

#include "platform/costs.h"
#include "platform/error_line.h"
#include "platform/host.h"
#include "platform/internal.h"
#include "platform/local_time.h"
#include "platform/sjis.h"

namespace {

Host idleHost;
Host* currentHost = &idleHost;

struct Trap {
    TrapHandler handler = nullptr;
    bool on = false;
    bool pending = false;
};

struct Machine {
    std::deque<std::string> keys;
    Trap stop;
    Trap help;
    bool armed = false;          // a trap has been armed once
    bool closeRequested = false;
    bool inHandler = false;
    std::int64_t now = 0;
    std::int64_t toneEnd = 0;    // end of the last scheduled tone
    std::int64_t clockStart = 946684800;  // 2000-01-01T00:00:00
    bool wallClock = false;               // the time of day from the system's clock
    std::uint64_t randomState = 0x9E3779B97F4A7C15ull;
    std::uint64_t keysPressed = 0;
    bool writing = false;        // a file is open for writing: the end waits for it
    bool keeping = false;        // keepBeforeTheEnd is at work: no check point acts
    TextCursor cursor;
    int timeStill = 0;           // TimeStandsStill alive: services cost nothing
    keytable::Action request = keytable::Action::Text;  // a host's request for the game; Text: none
    std::string busy;            // the game's reason to refuse requests now; empty: it takes them
    std::string boardToStartOn;
};

Machine m;
bool lastReadEmpty = false;  // the previous readKey found nothing

}  // namespace

Host& host() { return *currentHost; }
void setHost(Host* h) { currentHost = h ? h : &idleHost; }

namespace {
StateDump stateWriter = nullptr;
BoardCodeWriter boardCodeWriter = nullptr;
}
void setStateDump(StateDump dump) { stateWriter = dump; }
std::string stateDump() { return stateWriter ? stateWriter() : std::string(); }
void setBoardCodeWriter(BoardCodeWriter writer) { boardCodeWriter = writer; }
std::string boardCodeNow() { return boardCodeWriter ? boardCodeWriter() : std::string(); }
void setBoardToStartOn(const std::string& code) { m.boardToStartOn = code; }
const std::string& boardToStartOn() { return m.boardToStartOn; }

// ---- requests of a host ----

void askGame(keytable::Action request) {
    if (!m.busy.empty()) {
        currentHost->gameNote(m.busy);
        return;
    }
    m.request = request;
}

keytable::Action takeGameRequest() {
    const keytable::Action r = m.request;
    m.request = keytable::Action::Text;
    // Taken as a key is: the read after it follows one that found something.
    if (r != keytable::Action::Text) lastReadEmpty = false;
    return r;
}

GameBusy::GameBusy(std::string why) : before_(std::move(m.busy)) {
    m.busy = std::move(why);
    if (m.request != keytable::Action::Text && !m.busy.empty()) {
        m.request = keytable::Action::Text;
        currentHost->gameNote(m.busy);
    }
}
GameBusy::~GameBusy() { m.busy = std::move(before_); }

TimeStandsStill::TimeStandsStill() { ++m.timeStill; }
TimeStandsStill::~TimeStandsStill() { --m.timeStill; }

void resetMachineState() {
    m = Machine{};
    lastReadEmpty = false;
}

TextCursor& textCursor() { return m.cursor; }
void holdEndWhileWriting(bool writing) { m.writing = writing; }

// ---- check points and traps ----

void checkPoint() {
    // What the end of a session keeps is written straight through, nested in
    // whatever the game was doing: no host, trap or close acts meanwhile.
    if (m.keeping) return;
    currentHost->checkPoint();
    // A write finishes before the program may end; the key list may still open.
    const bool writing = m.writing;
    if (m.closeRequested && !writing) {
        m.closeRequested = false;
        if (m.armed) throw CloseRequest{};
        throw ProgramEnd{0};
    }
    if (m.stop.pending && !writing) {
        m.stop.pending = false;
        if (m.stop.on && m.stop.handler) {
            m.stop.handler();
            throw ProgramEnd{0};
        }
        if (!m.armed) throw ProgramEnd{0};  // before the traps: STOP ends at once
    }
    if (m.help.pending) {
        m.help.pending = false;
        if (m.help.on && m.help.handler && !m.inHandler) {
            // The text cursor and colour as the interrupted work left them.
            const TextCursor kept = m.cursor;
            m.inHandler = true;
            struct Leave {
                ~Leave() { m.inHandler = false; }
            } leave;
            m.help.handler();
            m.cursor = kept;
        }
    }
}

void trapKey(TrappedKey key, TrapHandler handler, bool on) {
    checkPoint();
    Trap& t = key == KEY_STOP ? m.stop : m.help;
    t.handler = handler;
    t.on = on;
    if (on) m.armed = true;
    charge(cost::OTHER);
}

void pressTrappedKey(TrappedKey key) {
    ++m.keysPressed;
    Trap& t = key == KEY_STOP ? m.stop : m.help;
    // A press while the trap is off is lost; before the traps are first armed
    // STOP ends the program and HELP means nothing.
    if (t.on || (key == KEY_STOP && !m.armed)) t.pending = true;
}

void requestClose() { m.closeRequested = true; }

namespace {
CloseKeeper closeKeeper = nullptr;
}
void setCloseKeeper(CloseKeeper keeper) { closeKeeper = keeper; }

void keepBeforeTheEnd() {
    requestClose();
    if (!closeKeeper || m.keeping || !m.armed) return;
    m.keeping = true;
    try {
        closeKeeper();
    } catch (...) {
        // Nothing may leave a window system's callback; what failed has said so.
    }
    m.keeping = false;
}
bool trapsArmed() { return m.armed; }

// ---- time ----

std::int64_t virtualNowNs() { return m.now; }
void advanceVirtualTime(std::int64_t ns) {
    if (ns > 0) m.now += ns;
}
void charge(std::int64_t ns) {
    if (m.timeStill == 0) advanceVirtualTime(ns);
}

void waitUntil(std::int64_t t) {
    while (m.now < t) {
        checkPoint();
        advanceVirtualTime(std::min(cost::WAIT_SLICE, t - m.now));
    }
}

void countingPause(int steps) {
    checkPoint();
    waitUntil(m.now + static_cast<std::int64_t>(std::max(steps, 0)) * cost::COUNTING_STEP);
}

// ---- keyboard ----

void pressKey(const std::string& text) {
    ++m.keysPressed;
    if (m.keys.size() < KEY_BUFFER_SIZE) m.keys.push_back(text);
}

std::uint64_t keysPressed() { return m.keysPressed; }

bool keyPending() { return !m.keys.empty(); }


std::string readKey() {
    checkPoint();
    currentHost->keyboardRead();
    currentHost->beforeRead(lastReadEmpty);
    charge(cost::KEY_POLL);
    if (m.keys.empty()) {
        lastReadEmpty = true;
        return "";
    }
    std::string k = m.keys.front();
    m.keys.pop_front();
    lastReadEmpty = false;
    return k;
}

void waitKey() {
    checkPoint();
    currentHost->keyboardRead();
    while (m.keys.empty()) {
        currentHost->waitingForKey();
        if (!m.keys.empty()) break;
        advanceVirtualTime(cost::KEY_WAIT_STEP);
        checkPoint();
    }
    m.keys.pop_front();
    lastReadEmpty = false;
}

void sleepOrKey(double seconds) {
    checkPoint();
    const std::int64_t end = m.now + static_cast<std::int64_t>(seconds * 1e9);
    while (m.now < end && m.keys.empty()) {
        advanceVirtualTime(std::min(cost::KEY_WAIT_STEP, end - m.now));
        checkPoint();
    }
}

// ---- tones ----

namespace {
void scheduleTone(double frequency, std::int64_t duration, bool bell) {
    ToneEvent e;
    e.startNs = std::max(m.now, m.toneEnd);
    e.durationNs = duration;
    e.frequency = frequency;
    e.bell = bell;
    m.toneEnd = e.startNs + duration;
    currentHost->toneScheduled(e);
}
}  // namespace

void playTone(double frequency, double ticks) {
    checkPoint();
    // Wait until the earlier tone is about to end, then start this one.
    waitUntil(m.toneEnd - cost::TONE_LEAD);
    const auto duration = static_cast<std::int64_t>(std::max(ticks, 0.0) * TICK_SECONDS * 1e9);
    if (duration > 0) scheduleTone(frequency, duration, false);
    charge(cost::TONE_CALL);
}

void beep() {
    checkPoint();
    waitUntil(m.toneEnd);  // once any tone in progress has ended
    scheduleTone(cost::BELL_FREQUENCY, cost::BELL_LENGTH, true);
    charge(cost::TONE_CALL);
}

// ---- clock and random numbers ----

void setClockStart(std::int64_t localEpochSeconds) {
    m.clockStart = localEpochSeconds;
    m.wallClock = false;
}
void useWallClock() { m.wallClock = true; }

namespace {

// Local seconds since 1970, to the nanosecond: now, or at the current virtual
// time of a clock that started at clockStart.
void clockNow(std::int64_t& seconds, std::int64_t& nanos) {
    if (m.wallClock) {
        // The hosts' reader gives the local time in whole seconds; the
        // fraction comes from the system clock read on both sides of it, in
        // the same second.
        using namespace std::chrono;
        for (;;) {
            const auto before = system_clock::now();
            const std::int64_t local = localEpochSeconds();
            const auto after = system_clock::now();
            if (floor<std::chrono::seconds>(before) != floor<std::chrono::seconds>(after)) continue;
            seconds = local;
            nanos = duration_cast<nanoseconds>(after - floor<std::chrono::seconds>(after)).count();
            return;
        }
    }
    seconds = m.clockStart + m.now / 1000000000;
    nanos = m.now % 1000000000;
}

// Days since 1970-01-01 to a civil date.
void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

double secondsSinceMidnight() {
    checkPoint();
    charge(cost::OTHER);
    std::int64_t s = 0, ns = 0;
    clockNow(s, ns);
    const std::int64_t sod = s - floorDiv(s, 86400) * 86400;
    return static_cast<double>(sod) + static_cast<double>(ns / 10000000) / 100.0;
}

std::string dateText() {
    checkPoint();
    charge(cost::OTHER);
    std::int64_t s = 0, ns = 0;
    clockNow(s, ns);
    // The same rounded second as timeText, so a date and a time read together
    // never straddle midnight.
    if (ns >= 500000000) ++s;
    int y = 0, mo = 0, d = 0;
    civilFromDays(floorDiv(s, 86400), y, mo, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, mo, d);
    return buf;
}

std::string timeText() {
    checkPoint();
    charge(cost::OTHER);
    std::int64_t s = 0, ns = 0;
    clockNow(s, ns);
    if (ns >= 500000000) ++s;  // the second rounded to the nearest
    const std::int64_t sod = s - floorDiv(s, 86400) * 86400;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(sod / 3600),
                  static_cast<int>(sod / 60 % 60), static_cast<int>(sod % 60));
    return buf;
}

void seedRandom(double seed) {
    checkPoint();
    // splitmix64 of the seed's hundredths gives a well-mixed starting state.
    std::uint64_t z = static_cast<std::uint64_t>(std::llround(seed * 100.0)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    m.randomState = z ? z : 0x9E3779B97F4A7C15ull;
    charge(cost::OTHER);
}

double randomUnit() {
    checkPoint();
    charge(cost::OTHER);
    // xorshift64*
    std::uint64_t x = m.randomState;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    m.randomState = x;
    const std::uint64_t r = x * 0x2545F4914F6CDD1Dull;
    return static_cast<double>(r >> 11) * (1.0 / 9007199254740992.0);
}

// ---- the end ----

void endProgram(int status) { throw ProgramEnd{status}; }

void endWithMessage(std::string_view sjisMessage, int status) {
    const std::string message = sjisToUtf8(sjisMessage);
    errorLine({message});
    currentHost->holdMessage(message);
    throw ProgramEnd{status};
}

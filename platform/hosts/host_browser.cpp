// The browser host: the game in a web page, built with Emscripten. The screen
// goes to a canvas, keys come from the page, tones go to WebAudio; the
// current directory is in the page's memory, and every file the game writes
// is kept in IndexedDB, from where the next visit starts. The page side lives
// in platform/hosts/host_browser*.js.
//
// As on the desktop there is no loop of our own: the game runs as it always
// does and every host duty happens inside its check points. Where the desktop
// host sleeps in the window system, this one returns to the browser's event
// loop: with ASYNCIFY, nemotas_web_sleep unwinds the game's stack, lets the
// page run (keys, painting, audio) and rewinds it when the time is up or a key
// comes. So the game's blocking waits stay blocking in the code and the page
// stays responsive, idling at low CPU.
//
// The gate, the pacing and the frames are the host core's
// (platform/hostcore.h); where the desktop host sleeps in the window system
// this one returns to the browser. Ahead of real time by more than 8 ms the
// game sleeps (50 ms while the screen stands still: a key ends any sleep);
// when it runs behind it still returns to the browser every 50 ms, so keys
// and frames reach the page during long work.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "platform/costs.h"
#include "platform/delivery.h"
#include "platform/error_line.h"
#include "platform/host.h"
#include "platform/hostcore.h"
#include "platform/key_table.h"
#include "platform/local_time.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/hosts/view.h"

// Defined in platform/hosts/host_browser.js.
extern "C" {
// Sets up the page side and copies the files the browser keeps into
// DIRECTORY (waits); 0 when the browser keeps files, 1 when they live only as
// long as the page.
int nemotas_web_open(const char* directory);
double nemotas_web_now(void);  // real time in ms (performance.now)
// Returns to the browser for at most ms milliseconds; an event of the page
// ends the sleep early.
void nemotas_web_sleep(int ms);
// The next event of the page (see the codes below), or -1.
int nemotas_web_take_event(void);
void nemotas_web_present(const std::uint8_t* rgba);  // 640 x 400, 4 bytes a pixel
void nemotas_web_tone(double realStartMs, double durationMs, double frequency);
// Copies the file NAME of the directory into the browser's keeping (waits); 0 on success, 1
// when the browser refused it or keeps no files.
int nemotas_web_persist(const char* name);
// Fetches the site's file NAME into PATH (waits); 0 when it came, 1 when the
// site has none or cannot be reached.
int nemotas_web_fetch_shipped(const char* name, const char* path);
// The status the page reads: the keys taken, whether the game waits for a
// key, whether the frame shown is the screen as it is, the board shown (its
// stage, 0 for a random board, -1 before the first), its move count, and
// whether a dialog of the game (the key list, a message, a clear) waits for a key.
void nemotas_web_status(int keysTaken, int waiting, int frameCurrent, int stage, int moves, int dialog);
// A host feature the page acts on, by its action's name ("aspect", "fullscreen", "sound" ...).
void nemotas_web_feature(const char* name);
// The board's code, shown over the screen: the page copies a link to it
// (the page's own address with ?board=CODE) and shows the link in its line.
void nemotas_web_share(const char* code);
// A line of the game for the player (what an undo did, a refused board's
// code), which also goes over the screen: the page's line shows it.
void nemotas_web_note(const char* line);
// A toggle of the game's host ("marks", "watch") is now on or off: the page
// shows it and remembers it; and whether the page remembers it on.
void nemotas_web_toggled(const char* name, int on);
int nemotas_web_toggle_kept(const char* name);
// Hands the position (as the game's hint task writes it) to the page's hint
// worker, which answers through nemotas_web_hint_answer with the same number;
// watch: the dead-end watch's search instead of a hint.
void nemotas_web_hint(const char* position, int number, int budgetMs, int watch);
void nemotas_web_finish(int status);

// For the page and its tests: the text plane as 25 lines of UTF-8.
const char* nemotas_web_text_plane(void);
// The hint worker's answer for the request of this number: the game's hint
// text, which the hint task reads.
void nemotas_web_hint_answer(int number, const char* answer);
// For the page: the game's state as JSON (the runner's state dump).
const char* nemotas_web_state(void);
// For the page: the last frame scaled to width x height by the sharp fill
// (the desktop's: whole blocks, then one smooth step), 4 bytes a pixel;
// nullptr before the first frame or for a size out of range.
const std::uint8_t* nemotas_web_sharp_fill(int width, int height);
}

namespace {

using std::int64_t;
using hostcore::MS;

constexpr hostcore::Pacing PACING{8 * MS, 50 * MS, 100 * MS, 50 * MS};

// Event codes of host_browser.js and host_browser_keys.js: a typed
// character is its own code; a row of the key table ROW + its place, with
// REPEAT while the key is held.
constexpr int EVENT_ROW = 0x1000;
constexpr int EVENT_REPEAT = 0x800;
constexpr int EVENT_CLOSE = 0x2000;   // the page is going away
constexpr int EVENT_OTHER = 0x2001;   // a key of no meaning to the game
constexpr int EVENT_GLYPHS = 0x2002;  // the later glyphs have come (host_browser_font.h)

const char* const DIRECTORY = "/nemotas";   // the current directory
const char* const SHIPPED = "/shipped";     // the data files as the page ships them


class BrowserHost;
BrowserHost* theHost = nullptr;   // the running game's host: the page's hooks find it here

class BrowserHost final : public hostcore::HostCore {
public:
    BrowserHost() : HostCore(PACING) { theHost = this; }
    ~BrowserHost() override {
        if (theHost == this) theHost = nullptr;
    }
    void start();

    void beforeRead(bool followsEmptyRead) override {
        // A poll of the key-wait loop that finds nothing: the game waits for a key.
        waiting_ = followsEmptyRead && !keyPending();
        HostCore::beforeRead(followsEmptyRead);
    }
    void waitingForKey() override {
        waiting_ = true;
        HostCore::waitingForKey();
    }
    void toneScheduled(const ToneEvent& e) override;
    void holdMessage(const std::string& message) override;
    void shippedFileWanted(const std::string& name, const std::string& standIn, const std::string& playedMark) override;
    void fileWritten(const std::string& name) override;
    void finish(int status) override;
    void hostFeature(keytable::Action feature) override;
    void gameChanged(const GameNews& news) override;
    void gameNote(const std::string& line) override {
        HostCore::gameNote(line);
        nemotas_web_note(line.c_str());
    }
    // The page's worker works hints out.
    void startHintWork(const std::shared_ptr<hostcore::HintWork>& work) override;
    void hintAnswered(int number, const std::string& answer);

    const std::uint8_t* sharpFill(int width, int height);

private:
    // The host core's needs.
    int64_t realNs() override { return static_cast<int64_t>(nemotas_web_now() * 1e6); }
    void pumpEvents() override {
        publish();
        nemotas_web_sleep(0);
        takeEvents();
    }
    bool sleepUntil(int64_t realDeadline) override {
        publish();
        nemotas_web_sleep(static_cast<int>((realDeadline - realNs()) / MS));
        return takeEvents();
    }
    void showFrame(const std::vector<std::uint32_t>& frame, bool fresh) override;
    std::string copyBoardCode(const std::string& code) override {
        nemotas_web_share(code.c_str());
        return ", link below";
    }

    bool takeEvents();
    void publish();

    std::vector<std::uint32_t> rgba_;       // the last frame, as the canvas takes it
    view::SharpScaler fill_;
    std::vector<std::uint32_t> filled_;     // the last frame by the sharp fill
    bool persistent_ = false;         // the browser keeps the files
    bool waiting_ = false;            // the game waits for a key
    int stage_ = -1;                  // the board shown (GameNews), -1 before the first
    int moves_ = 0;                   // its move count
    bool dialog_ = false;             // a dialog of the game waits for a key
    std::shared_ptr<hostcore::HintWork> hintWork_;  // the hint the worker works on
    int hintNumber_ = 0;
};

void BrowserHost::start() {
    persistent_ = nemotas_web_open(DIRECTORY) == 0;
    // The toggles as the page remembers them.
    setMarks(nemotas_web_toggle_kept(keytable::actionName(keytable::Action::Marks)) != 0);
    setWatch(nemotas_web_toggle_kept(keytable::actionName(keytable::Action::Watch)) != 0);
    startClock();
}

// Hands the page's events to the machine; true when there were any.
bool BrowserHost::takeEvents() {
    bool any = false;
    for (int e = nemotas_web_take_event(); e >= 0; e = nemotas_web_take_event()) {
        any = true;
        if (e == EVENT_CLOSE) {
            if (!closing()) {
                setClosing();
                requestClose();
            }
            continue;
        }
        if (e == EVENT_OTHER) continue;
        if (e == EVENT_GLYPHS) {
            presentNow();  // the characters that were blank
            continue;
        }
        const int row = (e - EVENT_ROW) & (EVENT_REPEAT - 1);
        if (e >= EVENT_ROW && row < static_cast<int>(keytable::keys().size())) {
            const keytable::Key& key = keytable::keys()[row];
            if (key.reachesGame()) waiting_ = false;
            deliverKey(key, (e & EVENT_REPEAT) != 0);
        } else if (e < EVENT_ROW) {
            waiting_ = false;
            deliverTyped(static_cast<char>(e));
        }
    }
    return any;
}

void BrowserHost::publish() {
    nemotas_web_status(static_cast<int>(keysPressed()), waiting_ && !keyPending(), frameCurrent(), stage_, moves_,
                       dialog_);
}

// The core's features (the hint, undo and redo, the board's code, the colour
// marks, the watch) here, the others the page's, by their names; the page
// keeps the toggles.
void BrowserHost::hostFeature(keytable::Action feature) {
    switch (feature) {
    case keytable::Action::Hint:
    case keytable::Action::Undo:
    case keytable::Action::Redo:
    case keytable::Action::Share: HostCore::hostFeature(feature); return;
    case keytable::Action::Marks:
    case keytable::Action::Watch:
        HostCore::hostFeature(feature);
        nemotas_web_toggled(keytable::actionName(feature), feature == keytable::Action::Marks ? marks() : watching());
        return;
    default: nemotas_web_feature(keytable::actionName(feature)); return;
    }
}

// The page learns which board shows and whether a dialog waits, so that it
// never reads the game's screen for it.
void BrowserHost::gameChanged(const GameNews& news) {
    HostCore::gameChanged(news);
    moves_ = news.moves;
    switch (news.kind) {
    case GameNews::Kind::SetUp:
        stage_ = news.stage;
        dialog_ = false;
        break;
    case GameNews::Kind::Cleared:
    case GameNews::Kind::HelpShown:
    case GameNews::Kind::Message: dialog_ = true; break;
    case GameNews::Kind::HelpGone:
    case GameNews::Kind::MessageGone: dialog_ = false; break;
    case GameNews::Kind::Moved:
    case GameNews::Kind::Restored: break;
    }
}

// ---- frames ----

// 0xRRGGBB pixels as the canvas takes them: R, G, B, A bytes, which
// WebAssembly's little-endian memory holds as the word 0xAABBGGRR.
void toRgba(const std::vector<std::uint32_t>& from, std::vector<std::uint32_t>& to) {
    to.resize(from.size());
    const std::uint32_t* in = from.data();
    std::uint32_t* out = to.data();
    for (std::size_t i = 0, n = from.size(); i < n; ++i) {
        const std::uint32_t p = in[i];
        out[i] = 0xFF000000u | (p >> 16 & 0xFFu) | (p & 0xFF00u) | (p & 0xFFu) << 16;
    }
}

const std::uint8_t* bytesOf(const std::vector<std::uint32_t>& pixels) {
    return reinterpret_cast<const std::uint8_t*>(pixels.data());
}

void BrowserHost::showFrame(const std::vector<std::uint32_t>& frame, bool) {
    toRgba(frame, rgba_);
    nemotas_web_present(bytesOf(rgba_));
}

const std::uint8_t* BrowserHost::sharpFill(int width, int height) {
    // From the game's size up to a screen far beyond any display.
    constexpr int MOST = 8192;
    if (rgba_.empty() || width < SCREEN_WIDTH || height < SCREEN_HEIGHT || width > MOST || height > MOST)
        return nullptr;
    fill_.scale(rgba_, width, height, filled_);
    return bytesOf(filled_);
}

// ---- sound ----

void BrowserHost::toneScheduled(const ToneEvent& e) {
    if (e.durationNs <= 0) return;
    const double frequency = e.bell ? cost::BELL_FREQUENCY : e.frequency;
    nemotas_web_tone(static_cast<double>(realTimeOf(e.startNs)) / 1e6, static_cast<double>(e.durationNs) / 1e6,
                     frequency);
}

// ---- files ----

// By the C library's files: the standard library's copy_file would bring its
// file streams, and with them the locales, into the program.
void copyFile(const std::string& from, const std::string& to) {
    int error = 0;
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = in ? std::fopen(to.c_str(), "wb") : nullptr;
    if (!out) error = errno;
    char buffer[4096];
    for (std::size_t n = sizeof buffer; out && !error && n == sizeof buffer;) {
        n = std::fread(buffer, 1, sizeof buffer, in);
        if ((n > 0 && std::fwrite(buffer, 1, n, out) != n) || std::ferror(in)) error = errno ? errno : EIO;
    }
    if (out && std::fclose(out) != 0 && !error) error = errno;
    if (in) std::fclose(in);
    if (error) errorLine({"nemotas: cannot copy ", from, " to ", to, ": ", std::strerror(error)});
}

// The page's own pictures and standard stages go over whatever the browser
// kept: the player cannot change them here. Another data set's stages are the
// set's own from its first start on, kept with its scores and replays, which
// belong to them: the page's stages for the set (or the standard ones, for a
// set the page ships none for), or the standard ones for a set that an older
// page played on those.
void BrowserHost::shippedFileWanted(const std::string& name, const std::string& standIn,
                                    const std::string& playedMark) {
    const std::string shipped = std::string(SHIPPED) + "/";
    std::error_code error;
    // The program holds the standard set's files; another set's stages the
    // site has beside it, fetched when the set first wants them.
    const auto ships = [&](const std::string& n) {
        if (std::filesystem::exists(shipped + n, error)) return true;
        return nemotas_web_fetch_shipped(n.c_str(), (shipped + n).c_str()) == 0 &&
               std::filesystem::exists(shipped + n, error);
    };
    if (standIn.empty()) {
        if (ships(name)) copyFile(shipped + name, name);
        return;
    }
    if (std::filesystem::exists(name, error)) return;
    const std::string from =
        shippedSource(name, standIn, playedMark, ships, [&](const std::string& n) { return std::filesystem::exists(n, error); });
    if (from.empty()) return;
    copyFile(shipped + from, name);
    fileWritten(name);
}

// The page learns of every file, kept or not; where the browser keeps no
// files at all the page has said so already.
void BrowserHost::fileWritten(const std::string& name) {
    if (nemotas_web_persist(name.c_str()) != 0 && persistent_)
        errorLine({"nemotas: the browser did not keep ", name, " (its storage refused it)"});
}

// ---- the hint ----

void BrowserHost::startHintWork(const std::shared_ptr<hostcore::HintWork>& work) {
    hintWork_ = work;
    // The page's one worker: a newer request (a watch after a move, a hint
    // asked for) lets go of the one before.
    nemotas_web_hint(work->task->position().c_str(), ++hintNumber_, HINT_BUDGET_MS, work->watch ? 1 : 0);
}

void BrowserHost::hintAnswered(int number, const std::string& answer) {
    // An answer for a request given up (a key came, a newer request) is dropped.
    if (number == hintNumber_ && hintWork_) hintWork_->post(answer);
}

// ---- the end ----

void BrowserHost::holdMessage(const std::string& /*message*/) {
    presentNow();
    publish();
    // Whether a key came (or the page goes away); keys typed before the
    // message came do not dismiss it.
    auto keyCame = [this] {
        bool key = false;
        for (int e = nemotas_web_take_event(); e >= 0; e = nemotas_web_take_event()) {
            if (e == EVENT_CLOSE) setClosing();
            else if (e == EVENT_GLYPHS) presentNow();
            else key = true;
        }
        return key || closing();
    };
    keyCame();
    while (!closing()) {
        nemotas_web_sleep(1000);
        if (keyCame()) break;
    }
}

void BrowserHost::finish(int status) {
    presentNow();
    waiting_ = false;
    publish();
    nemotas_web_finish(status);
}

void printUsage() {
    std::fputs("usage: nemotas [--clock YYYY-MM-DDTHH:MM:SS] [--board CODE] [--] [WORD...]\n"
               "The page's arguments: the WORDs, joined by single blanks, are the game's command line;\n"
               "--clock fixes the time of day at the start; --board starts on the board of a code.\n",
               stderr);
}

}  // namespace

void nemotas_web_hint_answer(int number, const char* answer) {
    if (theHost) theHost->hintAnswered(number, answer ? answer : "");
}

const char* nemotas_web_text_plane() {
    static std::string text;
    text = textPlaneUtf8();
    return text.c_str();
}

const char* nemotas_web_state() {
    static std::string text;
    text = stateDump();
    return text.c_str();
}

const std::uint8_t* nemotas_web_sharp_fill(int width, int height) {
    return theHost ? theHost->sharpFill(width, height) : nullptr;
}

Host* makeHost(int argc, char** argv, std::string& commandLine, int& exitStatus) {
    // The page learns of an end before the game starts as of any other.
    struct TellPage {
        const int& status;
        bool started = false;
        ~TellPage() {
            if (!started) nemotas_web_finish(status);
        }
    } tell{exitStatus};
    exitStatus = 0;
    const Arguments args = splitArguments(argc, argv, {"--clock", "--board"});
    commandLine = args.commandLine;
    int64_t clock = 0;
    bool fixedClock = false;
    if (!args.missingValue.empty()) {
        errorLine({"nemotas: option ", args.missingValue, " needs a value"});
        printUsage();
        exitStatus = 2;
        return nullptr;
    }
    for (const auto& [option, value] : args.options) {
        if (option == "--clock") {
            if (!parseClock(value, clock)) {
                errorLine({"nemotas: bad --clock ", value, " (YYYY-MM-DDTHH:MM:SS)"});
                exitStatus = 2;
                return nullptr;
            }
            fixedClock = true;
            continue;
        }
        if (option == "--board") {
            setBoardToStartOn(value);
            continue;
        }
        errorLine({"nemotas: unknown option ", option});
        printUsage();
        exitStatus = 2;
        return nullptr;
    }

    auto* h = new BrowserHost;
    h->start();
    if (::chdir(DIRECTORY) != 0) {
        errorLine({"nemotas: cannot enter ", DIRECTORY});
        delete h;
        exitStatus = 1;
        return nullptr;
    }
    fixedClock ? setClockStart(clock) : useWallClock();
    tell.started = true;
    return h;
}

// The headless host: scripted keys, virtual time only, and captures of the
// screen, the text plane, the state and the tones.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "platform/delivery.h"
#include "platform/file_faults.h"
#include "platform/hint.h"
#include "platform/host.h"
#include "platform/local_time.h"
#include "platform/key_lists.h"
#include "platform/hint_budget.h"
#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/overlays.h"
#include "platform/png.h"

namespace {

using namespace keyscript;


class HeadlessHost : public Host {
public:
    std::vector<Token> tokens;
    std::size_t pos = 0;
    bool started = false;       // the current counted token has begun
    long long left = 0;         // what is left of it
    std::int64_t waitEnd = 0;
    long long maxSteps = 50000000;
    long long steps = 0;
    long long errorAtStep = -1;  // for the tests: an unexpected error at this check point
    int hintBudgetMs = 1000;      // of real time, for hint:FILE
    bool finalOutputsWritten = false;
    bool failedStart = false;     // a data file the game needs is missing
    std::string screenFile, textFile, coloursFile, stateFile, tonesFile;
    std::vector<ToneEvent> tones;
    std::vector<Token> deferred;  // outputs due at the next keyboard read
    // The toggles of the key table, and what the picture as shown needs of
    // the game's news: where the pieces stand, and whether the watch looks
    // at the position (until the next key).
    bool marks = false;
    bool watching = false;
    std::vector<PieceBox> pieces;
    bool watchable = false;
    std::uint64_t newsKeys = 0;
    std::string note;           // the game's last line, and keysPressed() when it came
    std::uint64_t noteKeys = 0;

    // Clearing started makes the next counted token load its own count; moving pos without it
    // would let that token go on with the old left or waitEnd.
    void next() {
        ++pos;
        started = false;
    }

    static void writeFrame(const std::string& file, const std::vector<std::uint32_t>& frame) {
        std::vector<std::uint8_t> rgb(frame.size() * 3);
        for (std::size_t i = 0; i < frame.size(); ++i) {
            rgb[3 * i] = static_cast<std::uint8_t>(frame[i] >> 16);
            rgb[3 * i + 1] = static_cast<std::uint8_t>(frame[i] >> 8);
            rgb[3 * i + 2] = static_cast<std::uint8_t>(frame[i]);
        }
        std::string error;
        if (!writePng(file, SCREEN_WIDTH, SCREEN_HEIGHT, rgb, &error))
            std::cerr << "nemotas-headless: " << error << std::endl;
    }

    void write(Output o, const std::string& file) {
        std::string content;
        switch (o) {
        case Output::Screen:
        case Output::Shown: {
            std::vector<std::uint32_t> frame;
            composeFrame(frame);
            if (o == Output::Shown) drawOverlays(frame);
            writeFrame(file, frame);
            return;
        }
        case Output::Text: content = textPlaneUtf8(); break;
        case Output::Colours: content = textPlaneColours(); break;
        case Output::State: content = stateDump(); break;
        case Output::Hint: content = hintJson(); break;
        case Output::Share: content = boardCodeNow() + "\n"; break;
        case Output::Tones:
            for (const ToneEvent& e : tones) {
                char buf[96];
                if (e.bell)
                    std::snprintf(buf, sizeof buf, "%.3f bell %.3f\n", e.startNs / 1e6, e.durationNs / 1e6);
                else
                    std::snprintf(buf, sizeof buf, "%.3f %g %.3f\n", e.startNs / 1e6, e.frequency, e.durationNs / 1e6);
                content += buf;
            }
            break;
        }
        std::ofstream out(file, std::ios::binary);
        out << content;
        if (!out) std::cerr << "nemotas-headless: cannot write " << file << std::endl;
    }

    // The hint for the position now, worked out here and now: virtual time
    // does not move meanwhile.
    std::string hintJson() const {
        const std::unique_ptr<HintTask> task = makeHintTask();
        if (!task || !task->solvesHere()) return "{\"kind\": \"none\"}\n";
        const std::atomic<bool> never{false};
        return task->report(task->solve(hintBudgetMs, never, [](const std::string&) {})) + "\n";
    }

    // The picture as a window shows it: the colour marks, and the game's line
    // (what an undo did) until the next key or change, or else the watch's
    // line where it proves that no clear is left from the position at rest
    // (worked out here and now, within the hint's budget).
    void drawOverlays(std::vector<std::uint32_t>& frame) const {
        if (marks) drawMarks(frame, pieces);
        if (!note.empty() && keysPressed() == noteKeys) {
            drawNote(frame, note);
            return;
        }
        if (!watchable || keysPressed() != newsKeys) return;
        const std::unique_ptr<HintTask> task = makeHintTask();
        if (!task || !task->solvesHere()) return;
        const std::atomic<bool> never{false};
        if (task->view(task->watch(hintBudgetMs, never)).outlook == Outlook::DeadEnd) drawHint(frame, deadEndView());
    }

    // As in a window: the watch turned on looks after the next move, turned
    // off it says no more; undo and redo are asked of the game.
    void hostFeature(keytable::Action feature) override {
        if (feature == keytable::Action::Undo || feature == keytable::Action::Redo) askGame(feature);
        if (feature == keytable::Action::Marks) marks = !marks;
        if (feature == keytable::Action::Watch) {
            watching = !watching;
            watchable = false;
        }
    }

    void gameChanged(const GameNews& news) override {
        note.clear();
        pieces = markedPieces(news);
        watchable = watching && watchedAfter(news);
        newsKeys = keysPressed();
    }

    void writeFinalOutputs() {
        // Both endOfScript and finish come here. The first call wins, so after a used-up script
        // the files keep the state from before the STOP key.
        if (finalOutputsWritten) return;
        finalOutputsWritten = true;
        const std::pair<const std::string*, Output> all[] = {{&screenFile, Output::Screen}, {&textFile, Output::Text},
                                                             {&coloursFile, Output::Colours}, {&stateFile, Output::State},
                                                             {&tonesFile, Output::Tones}};
        for (const auto& [file, o] : all)
            if (!file->empty()) write(o, *file);
    }

    // The script is used up and the game waits for a key: the run ends as the
    // STOP key would end it, after the outputs are written.
    [[noreturn]] void endOfScript() {
        // Must come before the STOP key, whose handling could change the screen and state that are
        // to be captured.
        writeFinalOutputs();
        pressTrappedKey(KEY_STOP);
        ::checkPoint();
        // Reached when the check point returns in spite of the STOP key; the function may not
        // return, so the run is ended here with status 0.
        throw ProgramEnd{0};
    }

    void checkPoint() override {
        if (++steps == errorAtStep) throw std::runtime_error("a test's unexpected error");
        if (steps > maxSteps) {
            abandonOpenFile();  // a write given up halfway leaves no temporary file
            std::cerr << "nemotas-headless: gave up after " << maxSteps << " check points" << std::endl;
            throw ProgramEnd{3};
        }
        if (pos >= tokens.size() || tokens[pos].kind != Kind::Steps) return;
        if (!started) {
            started = true;
            left = tokens[pos].count;
        }
        if (left > 0) {
            --left;
            return;
        }
        next();
        // The outputs that follow are written at the next keyboard read, as
        // always; looking changes nothing of the run: the next key acts here
        // all the same, in the middle of whatever runs.
        while (pos < tokens.size() && tokens[pos].kind == Kind::Output) {
            deferred.push_back(tokens[pos]);
            next();
        }
        if (pos < tokens.size()) {
            const Token& t = tokens[pos];
            if (t.kind == Kind::Key) {
                press(t);
                next();
            } else if (t.kind == Kind::Close) {
                requestClose();
                next();
            }
        }
    }

    // A key token: its row of the key table, or the character typed.
    static void press(const Token& t) {
        if (t.row) deliverKey(*t.row);
        else deliverTyped(t.typed);
    }
    // A press that puts nothing in the keyboard buffer: a trapped key, a host feature.
    static bool pressesNoKey(const Token& t) { return t.row && t.row->action != keytable::Action::Text; }

    void keyboardRead() override {
        for (const Token& t : deferred) write(t.output, t.file);
        deferred.clear();
        while (pos < tokens.size() && tokens[pos].kind == Kind::Output) {
            write(tokens[pos].output, tokens[pos].file);
            next();
        }
    }

    // Hands the next key of the script to a read that looks for one: a poll
    // of the key-wait loop (isPoll) or a waitKey.
    void offerKey(bool isPoll) {
        for (;;) {
            keyboardRead();
            if (pos >= tokens.size()) endOfScript();
            const Token& t = tokens[pos];
            switch (t.kind) {
            case Kind::Output: continue;
            case Kind::Idle:
                if (!started) {
                    started = true;
                    left = t.count;
                }
                if (left > 0) {
                    if (--left == 0) next();
                    return;
                }
                next();
                continue;
            case Kind::Wait:
                if (!started) {
                    started = true;
                    waitEnd = virtualNowNs() + t.count * 1000000;
                }
                if (virtualNowNs() < waitEnd) return;
                next();
                continue;
            case Kind::Steps: return;  // counted at the check points
            case Kind::Key: {
                const Token key = t;
                next();
                press(key);
                if (!pressesNoKey(key)) return;
                ::checkPoint();
                if (isPoll) return;  // a trapped press is no key for the poll
                if (keyPending()) return;
                continue;
            }
            case Kind::Close:
                next();
                requestClose();
                ::checkPoint();
                return;
            }
        }
    }

    void beforeRead(bool followsEmptyRead) override {
        // The first read of a loop takes nothing from the script, and neither does one with a key
        // still pending, so script keys do not pile up ahead of the game.
        if (followsEmptyRead && !keyPending()) offerKey(true);
    }

    void waitingForKey() override { offerKey(false); }

    void toneScheduled(const ToneEvent& e) override { tones.push_back(e); }

    // The game's lines (what an undo did, a board's code refused) go to
    // standard error, and over shown: until the next key or change.
    void gameNote(const std::string& l) override {
        std::cerr << "nemotas-headless: " << l << std::endl;
        note = l;
        noteKeys = keysPressed();
    }

    // A start that a missing data file ended: said in English too, and no
    // state is written of a game that never began.
    void startUpFileMissing(const std::string& name) override {
        std::cerr << "nemotas-headless: " << missingFileAdvice(name) << std::endl;
        failedStart = true;
    }
    void finish(int) override {
        if (failedStart) stateFile.clear();
        writeFinalOutputs();
    }
};

void usage(std::ostream& o) {
    o << "usage: nemotas-headless [--keys FILE|-] [--clock YYYY-MM-DDTHH:MM:SS] [--max-steps N]\n"
         "                        [--screen F.png] [--text F] [--text-colours F] [--state F] [--tones F]\n"
         "                        [--hint-budget MS] [--board CODE] [--fail-write create|write|flush|rename]\n"
         "                        [--pause-write FILE:STEP] [--help] [--version] [-- WORD...]\n"
         "script tokens: a printable character; the words "
      << keylists::scriptWords()
      << " CLOSE;\n"
         "  idle:N steps:N wait:MS; screen:F shown:F text:F colours:F state:F tones:F hint:F share:F;\n"
         "  # starts a comment\n";
}

// The step of a write that --fail-write and --pause-write name.
bool writeStepNamed(const std::string& name, FileFaultStep& step) {
    static const struct {
        const char* name;
        FileFaultStep step;
    } steps[] = {{"create", FileFaultStep::Create}, {"write", FileFaultStep::Write}, {"flush", FileFaultStep::Flush},
                 {"rename", FileFaultStep::Rename}};
    for (const auto& s : steps)
        if (name == s.name) {
            step = s.step;
            return true;
        }
    return false;
}

// Reads the key script of --keys: a file, or standard input for "-".
std::string readScript(HeadlessHost& h, const std::string& v) {
    try {
        if (v == "-") {
            h.tokens = parseScript(std::cin);
        } else {
            std::ifstream in(v);
            if (!in) return "cannot read key script " + v;
            h.tokens = parseScript(in);
        }
    } catch (const ScriptError& e) {
        return "key script " + v + ", " + e.message;
    }
    return {};
}

// One option of the runner and its value; a message when it is refused.
std::string takeOption(HeadlessHost& h, const std::string& a, const std::string& v, std::int64_t& clock) {
    long long n = 0;
    FileFaultStep step{};
    if (a == "--keys") return readScript(h, v);
    if (a == "--board") {
        setBoardToStartOn(v);
        return {};
    }
    if (a == "--clock") return parseClock(v, clock) ? "" : "bad --clock " + v + " (YYYY-MM-DDTHH:MM:SS)";
    if (a == "--max-steps") {
        if (!parseCount(v, n) || n <= 0) return "bad --max-steps " + v;
        h.maxSteps = n;
    } else if (a == "--hint-budget") {
        std::string refusal;
        const std::optional<int> ms = hintbudget::parse(v, hintbudget::MILLISECONDS, refusal);
        if (!ms) return refusal;
        h.hintBudgetMs = *ms;
    } else if (a == "--unexpected-error-at") {
        // For the tests: an unexpected error (an exception of the C++
        // library) at check point N.
        if (!parseCount(v, n) || n <= 0) return "bad --unexpected-error-at " + v;
        h.errorAtStep = n;
    } else if (a == "--screen") h.screenFile = v;
    else if (a == "--text") h.textFile = v;
    else if (a == "--text-colours") h.coloursFile = v;
    else if (a == "--state") h.stateFile = v;
    else if (a == "--tones") h.tonesFile = v;
    else if (a == "--pause-write") {
        // For the tests that kill the program in the middle of a write:
        // FILE:STEP, the write of FILE stops at that step until a signal.
        const std::size_t colon = v.rfind(':');
        if (colon == std::string::npos || colon == 0 || !writeStepNamed(v.substr(colon + 1), step))
            return "bad --pause-write " + v + " (FILE:create, write, flush or rename)";
        pauseFileWrite(v.substr(0, colon), step);
    } else if (a == "--fail-write") {
        // For the tests: the next file write fails at this step.
        if (!writeStepNamed(v, step)) return "bad --fail-write " + v + " (create, write, flush or rename)";
        injectFileFault(step);
    } else {
        return "unknown option " + a;
    }
    return {};
}

}  // namespace

Host* makeHost(int argc, char** argv, std::string& commandLine, int& exitStatus) {
    resetMachine();
    auto* h = new HeadlessHost;
    std::int64_t clock = 946684800;  // 2000-01-01T00:00:00
    auto fail = [&](const std::string& message) -> Host* {
        std::cerr << "nemotas-headless: " << message << std::endl;
        usage(std::cerr);
        delete h;
        exitStatus = 2;
        return nullptr;
    };
    const Arguments args = splitArguments(argc, argv,
                                          {"--keys", "--clock", "--board", "--max-steps", "--hint-budget", "--unexpected-error-at",
                                           "--screen", "--text", "--text-colours", "--state", "--tones",
                                           "--pause-write", "--fail-write"});
    for (const auto& [option, value] : args.options) {
        if (option == "--help" || option == "--version") {
            if (option == "--help") usage(std::cout);
            else std::cout << versionText("nemotas-headless");
            delete h;
            exitStatus = 0;
            return nullptr;
        }
    }
    if (!args.missingValue.empty()) return fail("option " + args.missingValue + " needs a value");
    if (!args.firstWordBeforeDashes.empty())
        return fail("'" + args.firstWordBeforeDashes + "' is no option: the game's words come after --");
    for (const auto& [option, value] : args.options)
        if (const std::string refused = takeOption(*h, option, value, clock); !refused.empty()) return fail(refused);
    commandLine = args.commandLine;
    setClockStart(clock);
    return h;
}

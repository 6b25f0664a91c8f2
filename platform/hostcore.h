// The host core: what every host with a real clock and a screen shares. The
// check-point gate, the anchor between real and virtual time, the pacing,
// presenting a frame when one is due, and the tone synthesiser for a host that
// plays samples. A host built on it supplies four things: sleeping until a
// time (waking for an event), pumping its events, showing a frame and, if it
// plays samples, feeding ToneSynth::render to its audio device.
//
// There is no loop of our own: the game runs on the main thread and passes a
// check point in every service; everything a host does happens inside those
// calls. The work is gated by virtual time, so a check point with nothing due
// costs one comparison: the key-wait loop passes 2000 of them per virtual
// second while the game idles.
//
// Pacing: real time follows virtual time through an anchor (real - virtual).
// When virtual time runs more than `ahead` ahead of real time the host sleeps,
// and a key or a close wakes it at once; when it lags by more than `behind` (a
// slow machine, a long present, a tab in the background) the anchor moves, so
// the lag never piles up: the game simply runs slower.
//
// Frames: a new frame is composed only when a frame period of virtual time has
// passed since the last one and the screen changed, which lets drawing show
// progressively, as on the old machine, without presenting the same picture
// sixty times a second.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/hint.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace hostcore {

constexpr std::int64_t MS = 1000000;
constexpr std::int64_t SECOND = 1000000000;
constexpr std::int64_t DUE_STEP = 1 * MS;            // a host looks at the world at most this often (virtual)
constexpr std::int64_t FRAME_PERIOD = SECOND / 60;   // virtual time between two frames at most
constexpr int FORCED_LOOK = 4096;                    // check points without virtual time passing before a look anyway

// The steady clock of the process, in nanoseconds.
std::int64_t steadyNs();

struct Pacing {
    std::int64_t ahead;        // sleep when virtual time is this far ahead of real time
    std::int64_t aheadStill;   // the same while the screen stands still (a key ends any sleep)
    std::int64_t behind;       // re-anchor when it lags this far behind
    std::int64_t pumpPeriod;   // real time between two pumps of events while not sleeping
};

// The tone schedule rendered as a square wave (polyBLEP edges, a short fade in
// and out of silence against clicks). The game thread enters tones and moves
// the anchor; the audio thread renders. Its clock follows real time at a fixed
// latency and snaps back only when it drifts too far, so the game never waits
// for the audio device.
class ToneSynth {
public:
    static constexpr int DEFAULT_RATE = 48000;
    void setRate(int samplesPerSecond) { rate_ = samplesPerSecond; }
    int rate() const { return rate_; }
    void schedule(const ToneEvent& e);                     // game thread
    void setAnchor(std::int64_t a) { anchor_.store(a, std::memory_order_relaxed); }
    // Silent: the tones go on in time but are not heard (sound off, window
    // minimised); the sound fades out and in as at a tone's edge.
    void setSilent(bool silent) { silent_.store(silent, std::memory_order_relaxed); }
    bool silent() const { return silent_.load(std::memory_order_relaxed); }
    // Fills out with count mono samples for the moment realNow (audio thread).
    void render(std::int16_t* out, int count, std::int64_t realNow);

private:
    std::int64_t sampleTime(std::int64_t i) const { return clockBase_ + (samplesSinceBase_ + i) * SECOND / rate_; }

    int rate_ = DEFAULT_RATE;
    std::mutex lock_;
    std::vector<ToneEvent> tones_;            // by start time; guarded by lock_
    std::atomic<std::int64_t> anchor_{0};     // real - virtual
    std::atomic<bool> silent_{false};

    // The audio thread's own state.
    bool started_ = false;
    std::int64_t clockBase_ = 0;              // virtual ns of sample 0 since the last snap
    std::int64_t samplesSinceBase_ = 0;
    double phase_ = 0;
    double gain_ = 0;
    double frequency_ = 0;                    // of the tone sounding or fading
    std::vector<ToneEvent> window_;           // the tones of one buffer
};

// A hint worked out away from the game: the position it is for, the newest
// answer not yet shown, and the flag that stops it. Shared by the host and
// the thread (or worker) that works it out.
struct HintWork {
    std::shared_ptr<HintTask> task;
    bool watch = false;            // the dead-end watch's search, not a hint
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    std::mutex lock;
    bool fresh = false;            // an answer not yet shown; guarded by lock
    std::string answer;            // the hint's text; guarded by lock
    void post(const std::string& a) {
        std::lock_guard<std::mutex> guard(lock);
        answer = a;
        fresh = true;
    }
};

class HostCore : public Host {
public:
    explicit HostCore(const Pacing& pacing) : pacing_(pacing) {}
    ~HostCore() override;

    // The gate: the common case, nothing due, is one comparison.
    void checkPoint() override {
        if (virtualNowNs() < nextLook_ && ++checkPointsSinceLook_ < FORCED_LOOK) return;
        look(false);
    }
    void waitingForKey() override { look(true); }
    // A poll of the key-wait loop that found nothing: the game is at rest,
    // and a hint asked for while it was moving is worked out now.
    void beforeRead(bool followsEmptyRead) override;
    // The host features of the core: the hint, undo and redo (asked of the
    // game), the board's code, the colour marks and the dead-end watch.
    void hostFeature(keytable::Action feature) override;
    // The position changed: what was shown of it over the picture goes, the
    // marks move with the pieces, and the watch looks at the new position.
    void gameChanged(const GameNews& news) override;
    // The game's line goes over the picture until the next key or change.
    void gameNote(const std::string& line) override;

    // The two toggles, which a host keeps with its settings.
    void setMarks(bool on);
    bool marks() const { return marks_; }
    void setWatch(bool on);
    bool watching() const { return watching_; }

protected:
    // ---- what a host supplies ----
    virtual std::int64_t realNs() { return steadyNs(); }
    // Fetches the host's events without waiting.
    virtual void pumpEvents() = 0;
    // Sleeps until the real time deadline or an event of the host, which it
    // handles; true when the pace's sleep should end now whatever the keys.
    virtual bool sleepUntil(std::int64_t realDeadline) = 0;
    // Shows the picture: fresh, a newly composed frame (0xRRGGBB, 640 x 400);
    // otherwise the same frame again (the window was exposed).
    virtual void showFrame(const std::vector<std::uint32_t>& frame, bool fresh) = 0;

    // ---- for the host ----
    // Anchors real time to virtual time now and shows the first frame; until
    // then check points pace nothing.
    void startClock();
    std::int64_t anchor() const { return anchor_; }
    std::int64_t realTimeOf(std::int64_t virtualNs) const { return virtualNs + anchor_; }
    ToneSynth& synth() { return synth_; }
    // The window was closed or the page goes away: no more sleeping.
    void setClosing() { closing_ = true; }
    bool closing() const { return closing_; }
    // The window needs the last frame again.
    void requestRepaint() { repaint_ = true; }
    // Composes and shows a frame now.
    void presentNow();
    // Whether the frame shown is the screen as it is.
    bool frameCurrent() const;

    // ---- the hint (the host's hint key) ----
    // Shows "thinking" over the picture and works out a hint for the position
    // where the game next comes to rest (at once when it is at rest); the
    // answers show as they come, until the next key or change.
    void requestHint();
    // Works a hint out: by default on a thread of its own, within HINT_BUDGET_MS.
    virtual void startHintWork(const std::shared_ptr<HintWork>& work);
    // A thread has posted an answer: a host that sleeps in its window system
    // wakes (from any thread).
    virtual void wakeForHint() {}
    // Stops every hint (and watch) under way and waits for their threads (at the end).
    void stopHints();
    static constexpr int HINT_BUDGET_MS = 1000;
    // Whether the dead-end watch's line shows now.
    bool deadEndShown() const { return deadEnd_; }

    // ---- the board's code (the host's share key) ----
    // Copies the board's code where the player can paste it (the clipboard);
    // what the line over the picture says of it after "Board code": " (copied)",
    // why not, or nothing where the host has nowhere to copy it.
    virtual std::string copyBoardCode(const std::string& /*code*/) { return ""; }
    // A line over the picture until the next key or change of the position.
    void showNote(const std::string& line);

private:
    void look(bool waitingForKey);
    void startHint();
    void dropHint();
    void updateHint();
    void shareBoard();
    void dropNote();
    void startWatch();
    void dropWatch();
    void updateWatch();
    void pace(bool waitingForKey, bool still);
    void presentIfDue();
    void setAnchor(std::int64_t a) {
        anchor_ = a;
        synth_.setAnchor(a);
    }

    Pacing pacing_;
    ToneSynth synth_;
    std::vector<std::uint32_t> frame_;
    bool running_ = false;            // startClock has run
    std::int64_t anchor_ = 0;         // real - virtual
    std::int64_t nextLook_ = 0;       // virtual time of the next look at the world
    std::int64_t lastPump_ = 0;       // real time events were last fetched
    int checkPointsSinceLook_ = 0;
    std::int64_t lastFrame_ = 0;      // virtual time of the last new frame
    std::uint64_t shownGeneration_ = 0;
    bool shown_ = false;              // a frame has been shown
    bool repaint_ = false;
    bool closing_ = false;

    std::shared_ptr<HintWork> hintWork_;             // the hint shown or being worked out
    struct HintThread {
        std::shared_ptr<HintWork> work;
        std::thread thread;
    };
    std::vector<HintThread> hintThreads_;            // not yet joined
    std::optional<HintView> hint_;                   // what the picture shows
    std::uint64_t hintKeys_ = 0;                     // keysPressed() when it was started
    bool hintWanted_ = false;                        // asked for; starts when the game is at rest
    bool overlaysChanged_ = false;                   // what shows over the picture changed: compose it again

    // The colour marks: on or off, and the pieces as the game last told.
    bool marks_ = false;
    std::vector<PieceBox> pieces_;
    // The dead-end watch: on or off, its search under way, and its line.
    bool watching_ = false;
    std::shared_ptr<HintWork> watchWork_;
    bool watchWanted_ = false;                       // a position to look at once the game is at rest
    std::uint64_t watchKeys_ = 0;                    // keysPressed() when it started
    bool deadEnd_ = false;                           // the line shows, until the next key

    std::optional<std::string> note_;                // the game's line, or the board's code
    std::uint64_t noteKeys_ = 0;                     // keysPressed() when it came
};

}  // namespace hostcore

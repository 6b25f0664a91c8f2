// The host core (see hostcore.h): gate, anchor, pacing, frames, tones.
#include "platform/hostcore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/costs.h"
#include "platform/machine.h"
#include "platform/overlays.h"

namespace hostcore {

namespace {

constexpr std::int64_t AUDIO_LATENCY = 40 * MS;    // the audio clock runs this far behind virtual time
constexpr std::int64_t AUDIO_SNAP = 100 * MS;      // further off than this, it jumps to where it should be
constexpr double AUDIO_LEVEL = 0.12;               // of full scale
constexpr double AUDIO_RAMP_SECONDS = 0.002;       // fade in and out of silence, against clicks
constexpr std::size_t MAX_TONES = 256;

// The correction of a square wave's step at phase t for a phase step of dt
// per sample (polyBLEP): it takes the aliasing out of the edges.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- tones ----

void ToneSynth::schedule(const ToneEvent& e) {
    if (e.durationNs <= 0) return;
    std::lock_guard<std::mutex> guard(lock_);
    if (tones_.size() >= MAX_TONES) tones_.erase(tones_.begin());
    auto at = std::upper_bound(tones_.begin(), tones_.end(), e.startNs,
                               [](std::int64_t start, const ToneEvent& t) { return start < t.startNs; });
    tones_.insert(at, e);
}

void ToneSynth::render(std::int16_t* out, int count, std::int64_t realNow) {
    // Follow the target gently, so callback jitter and a device clock that
    // runs a little fast or slow only move tone edges by a fraction of a
    // millisecond (the pitch comes from the sample rate, not this clock); jump
    // only when far off, as after the anchor moved.
    const std::int64_t target = realNow - anchor_.load(std::memory_order_relaxed) - AUDIO_LATENCY;
    const std::int64_t error = target - sampleTime(0);
    if (!started_ || std::llabs(error) > AUDIO_SNAP) {
        started_ = true;
        clockBase_ = target;
        samplesSinceBase_ = 0;
    } else {
        clockBase_ += error / 16;
    }
    const std::int64_t from = sampleTime(0);
    const std::int64_t to = sampleTime(count);

    window_.clear();
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto finished = std::find_if(tones_.begin(), tones_.end(),
                                     [&](const ToneEvent& e) { return e.startNs + e.durationNs > from - AUDIO_SNAP; });
        tones_.erase(tones_.begin(), finished);
        for (const ToneEvent& e : tones_) {
            if (e.startNs >= to) break;
            window_.push_back(e);
        }
    }

    const bool quiet = silent();
    const double nyquist = rate_ / 2.0;
    const double ramp = 1.0 / (AUDIO_RAMP_SECONDS * rate_);
    std::size_t next = 0;
    for (int i = 0; i < count; ++i) {
        const std::int64_t t = sampleTime(i);
        while (next < window_.size() && window_[next].startNs + window_[next].durationNs <= t) ++next;
        bool sounding = false;
        if (next < window_.size() && window_[next].startNs <= t) {
            const ToneEvent& e = window_[next];
            const double f = e.bell ? cost::BELL_FREQUENCY : e.frequency;
            if (f >= 20.0 && f < nyquist) {
                sounding = !quiet;
                frequency_ = f;
            }
        }
        gain_ = sounding ? std::min(1.0, gain_ + ramp) : std::max(0.0, gain_ - ramp);
        double v = 0;
        if (gain_ > 0 && frequency_ > 0) {
            const double dt = frequency_ / rate_;
            v = phase_ < 0.5 ? 1.0 : -1.0;
            v += polyBlep(phase_, dt);
            v -= polyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
            phase_ += dt;
            phase_ -= std::floor(phase_);
            v *= gain_;
        }
        out[i] = static_cast<std::int16_t>(std::lround(v * AUDIO_LEVEL * 32767.0));
    }
    samplesSinceBase_ += count;
    // Keep the sample counter small so the products above never overflow.
    if (samplesSinceBase_ >= static_cast<std::int64_t>(rate_) * 3600) {
        clockBase_ = sampleTime(0);
        samplesSinceBase_ = 0;
    }
}

// ---- the core ----

void HostCore::startClock() {
    running_ = true;
    setAnchor(realNs() - virtualNowNs());
    nextLook_ = virtualNowNs();
    lastFrame_ = virtualNowNs();
    lastPump_ = realNs();
    presentNow();
}

void HostCore::look(bool waitingForKey) {
    checkPointsSinceLook_ = 0;
    nextLook_ = virtualNowNs() + DUE_STEP;
    if (!running_) return;
    updateHint();
    updateWatch();
    if (note_ && keysPressed() != noteKeys_) dropNote();
    // Whether the screen stood still since the last frame, before this look
    // shows what changed.
    const bool still = frameCurrent();
    // Show what was drawn before sleeping for the pace, not after: a key's
    // first drawing would otherwise wait for up to the pace's lead.
    presentIfDue();
    pace(waitingForKey, still);
}

// Keeps real time and virtual time together; the host handles its events meanwhile.
void HostCore::pace(bool waitingForKey, bool still) {
    const std::int64_t v = virtualNowNs();
    const std::int64_t real = realNs();
    std::int64_t lead = v - (real - anchor_);
    if (lead < -pacing_.behind) {
        setAnchor(real - v);
        lead = 0;
    }
    // A key ends any sleep, so while nothing moves on the screen the game can
    // run further ahead and sleep longer at a time.
    if (lead <= (still ? pacing_.aheadStill : pacing_.ahead) || closing_) {
        // Asking for events costs system calls (or a return to the browser):
        // do it only when some real time has passed since the last time (a
        // sleep does it).
        if (real - lastPump_ >= pacing_.pumpPeriod) {
            pumpEvents();
            lastPump_ = real;
        }
        return;
    }
    // Sleep until real time has caught up, waking for every event. A key that
    // comes meanwhile ends the sleep at once, so the game sees it without
    // delay (virtual time simply stays a little ahead).
    const bool keyBefore = keyPending();
    while (!closing_) {
        const std::int64_t now = realNs();
        const std::int64_t deadline = v + anchor_;
        if ((deadline - now) / MS <= 0) break;
        presentIfDue();
        const bool wake = sleepUntil(std::min(deadline, now + SECOND));
        presentIfDue();
        if (wake || ((waitingForKey || !keyBefore) && keyPending())) break;
    }
    lastPump_ = realNs();
}

void HostCore::presentIfDue() {
    const std::int64_t v = virtualNowNs();
    if (!shown_ || overlaysChanged_ || (screenGeneration() != shownGeneration_ && v - lastFrame_ >= FRAME_PERIOD)) {
        presentNow();
        lastFrame_ = v;
    } else if (repaint_) {
        repaint_ = false;
        showFrame(frame_, false);
    }
}

void HostCore::presentNow() {
    composeFrame(frame_);
    // The marks, the hint and the lines go over the picture as shown, never
    // into the machine's planes; the hint or the game's line, whichever came
    // last, covers the watch's line.
    if (marks_) drawMarks(frame_, pieces_);
    if (hint_) drawHint(frame_, *hint_);
    else if (note_) drawNote(frame_, *note_);
    else if (deadEnd_) drawHint(frame_, deadEndView());
    overlaysChanged_ = false;
    shownGeneration_ = screenGeneration();
    shown_ = true;
    repaint_ = false;
    showFrame(frame_, true);
}

bool HostCore::frameCurrent() const { return shown_ && shownGeneration_ == screenGeneration(); }

// ---- the hint ----

HostCore::~HostCore() { stopHints(); }

void HostCore::hostFeature(keytable::Action feature) {
    switch (feature) {
    case keytable::Action::Hint: requestHint(); return;
    case keytable::Action::Undo:
    case keytable::Action::Redo: askGame(feature); return;
    case keytable::Action::Share: shareBoard(); return;
    case keytable::Action::Marks: setMarks(!marks_); return;
    case keytable::Action::Watch: setWatch(!watching_); return;
    default: return;
    }
}

// ---- the game's lines and the board's code ----

void HostCore::gameNote(const std::string& line) { showNote(line); }

void HostCore::showNote(const std::string& line) {
    // The line takes the host's line area: a hint shown there goes, as at a key.
    dropHint();
    note_ = line;
    noteKeys_ = keysPressed();
    overlaysChanged_ = true;
}

void HostCore::dropNote() {
    if (note_) overlaysChanged_ = true;
    note_.reset();
}

void HostCore::shareBoard() {
    const std::string code = boardCodeNow();
    if (code.empty()) {
        showNote("Share: no board shows yet");
        return;
    }
    // What became of the copy before the code, which takes rows of its own.
    showNote("Board code" + copyBoardCode(code) + ": " + code);
}

void HostCore::setMarks(bool on) {
    marks_ = on;
    overlaysChanged_ = true;
}

void HostCore::setWatch(bool on) {
    watching_ = on;
    // Turned off, it says nothing more; turned on, it looks at the position
    // after the next move.
    dropWatch();
}

void HostCore::requestHint() {
    // A hint asked for takes precedence over the watch: it says as much; and
    // it takes the host's line area from the game's line.
    dropWatch();
    dropNote();
    dropHint();
    overlaysChanged_ = true;
    if (!hintsGiven()) {
        HintView none;
        none.line = "Hint: none in this game";
        hint_ = none;
        return;
    }
    hint_ = thinkingView();
    hintWanted_ = true;
}

void HostCore::beforeRead(bool followsEmptyRead) {
    if (!followsEmptyRead || keyPending()) return;
    if (hintWanted_) startHint();
    else if (watchWanted_ && !hint_) startWatch();
}

// The hint of the position now: the game is at rest.
void HostCore::startHint() {
    hintWanted_ = false;
    watchWanted_ = false;  // the hint says as much
    hintKeys_ = keysPressed();
    hintWork_ = std::make_shared<HintWork>();
    hintWork_->task = makeHintTask();
    startHintWork(hintWork_);
}

void HostCore::dropHint() {
    if (hint_) overlaysChanged_ = true;
    hint_.reset();
    hintWanted_ = false;
    if (hintWork_) hintWork_->cancel = true;
    hintWork_.reset();
}

void HostCore::gameChanged(const GameNews& news) {
    // A hint still to be worked out is for the position where the game comes
    // to rest; one shown or under way was for a position now gone.
    if (!hintWanted_) dropHint();
    // The marks go where the pieces are now (each is drawn only where its
    // box shows: none in the middle of a slide).
    pieces_ = markedPieces(news);
    if (marks_) overlaysChanged_ = true;
    // The watch's search and line were for the position before.
    dropWatch();
    watchWanted_ = watching_ && watchedAfter(news);
    dropNote();
}

void HostCore::startHintWork(const std::shared_ptr<HintWork>& work) {
    // Threads that have ended are joined on the way; a stopped one ends soon.
    for (auto it = hintThreads_.begin(); it != hintThreads_.end();) {
        if (it->work->finished) {
            it->thread.join();
            it = hintThreads_.erase(it);
        } else {
            ++it;
        }
    }
    if (!work->task->solvesHere()) {
        work->post("");
        work->finished = true;
        return;
    }
    hintThreads_.push_back({work, std::thread([this, work] {
        const std::string last = work->watch ? work->task->watch(HINT_BUDGET_MS, work->cancel)
                                             : work->task->solve(HINT_BUDGET_MS, work->cancel, [&](const std::string& a) {
                                                   work->post(a);
                                                   wakeForHint();
                                               });
        work->post(last);
        work->finished = true;
        wakeForHint();
    })});
}

void HostCore::updateHint() {
    if (!hint_ || !hintWork_) return;
    // The next key takes the hint away at once, before the game shows what it does.
    if (keysPressed() != hintKeys_) {
        dropHint();
        return;
    }
    std::string answer;
    {
        std::lock_guard<std::mutex> guard(hintWork_->lock);
        if (!hintWork_->fresh) return;
        hintWork_->fresh = false;
        answer = hintWork_->answer;
    }
    hint_ = hintWork_->task->view(answer);
    overlaysChanged_ = true;
}

// ---- the dead-end watch ----

// The watch of the position now: the game is at rest.
void HostCore::startWatch() {
    watchWanted_ = false;
    std::unique_ptr<HintTask> task = makeHintTask();
    if (!task) return;
    watchKeys_ = keysPressed();
    watchWork_ = std::make_shared<HintWork>();
    watchWork_->task = std::move(task);
    watchWork_->watch = true;
    startHintWork(watchWork_);
}

void HostCore::dropWatch() {
    if (deadEnd_) overlaysChanged_ = true;
    deadEnd_ = false;
    watchWanted_ = false;
    if (watchWork_) watchWork_->cancel = true;
    watchWork_.reset();
}

void HostCore::updateWatch() {
    // The line goes at the next key; a search under way was for the position before it.
    if ((deadEnd_ || watchWork_) && keysPressed() != watchKeys_) {
        dropWatch();
        return;
    }
    if (!watchWork_) return;
    const bool done = watchWork_->finished;
    std::string answer;
    bool fresh = false;
    {
        std::lock_guard<std::mutex> guard(watchWork_->lock);
        fresh = watchWork_->fresh;
        watchWork_->fresh = false;
        answer = watchWork_->answer;
    }
    Outlook outlook = Outlook::Open;
    if (fresh) outlook = watchWork_->task->view(answer).outlook;
    // Only a proof says so: an answer that found a clear, or nothing in the
    // budget, ends the watch without a word.
    if (outlook == Outlook::DeadEnd) {
        deadEnd_ = true;
        overlaysChanged_ = true;
    }
    if (outlook != Outlook::Open || done) {
        watchWork_->cancel = true;
        watchWork_.reset();
    }
}

void HostCore::stopHints() {
    for (HintThread& t : hintThreads_) t.work->cancel = true;
    for (HintThread& t : hintThreads_) t.thread.join();
    hintThreads_.clear();
    hintWork_.reset();
    watchWork_.reset();
}

}  // namespace hostcore

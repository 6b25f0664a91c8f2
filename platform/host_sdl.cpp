// The desktop host: an SDL2 window, an audio device and the keyboard, kept in
// step with the machine's virtual clock.
//
// There is no loop of our own. The game runs on the main thread and passes a
// check point in every service; everything this host does happens inside
// those calls. The work is gated by virtual time so that a check point with
// nothing due costs one comparison: the key-wait loop passes 2000 of them per
// virtual second while the game idles.
//
// Pacing: real time follows virtual time through an anchor (offset = real -
// virtual). When virtual time runs more than PACE_AHEAD ahead of real time we
// sleep in SDL_WaitEventTimeout, so a key or a close wakes us at once; when it
// lags by more than PACE_BEHIND (a slow machine, a long present) the anchor
// moves, so the lag never piles up: the game simply runs slower.
//
// Frames: a new frame is composed only when a frame period of virtual time has
// passed since the last one and the screen changed, which is what lets drawing
// show progressively, as it did on the old machine, without presenting the
// same picture sixty times a second.
//
// Sound: the audio callback renders the tone schedule as a square wave on its
// own clock, which follows the anchor at a fixed latency; it snaps back to it
// only when it drifts too far. The game never waits for the audio device.
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "platform/costs.h"
#include "platform/host.h"
#include "platform/hosts.h"
#include "platform/local_time.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace {

using std::int64_t;

constexpr int64_t MS = 1000000;
constexpr int64_t SECOND = 1000000000;

constexpr int64_t DUE_STEP = 1 * MS;            // the host looks at the world at most this often (virtual)
constexpr int64_t PACE_AHEAD = 12 * MS;         // sleep when virtual time is this far ahead of real time
constexpr int64_t PACE_BEHIND = 100 * MS;       // re-anchor when it lags this far behind
constexpr int64_t FRAME_PERIOD = SECOND / 60;   // virtual time between two frames at most
constexpr int64_t PUMP_PERIOD = 2 * MS;         // real time between two event fetches while not sleeping
constexpr int FORCED_LOOK = 4096;               // check points without virtual time passing before a look anyway

constexpr int AUDIO_RATE = 48000;
constexpr int AUDIO_BUFFER = 512;               // samples per callback
constexpr int64_t AUDIO_LATENCY = 40 * MS;      // the audio clock runs this far behind virtual time
constexpr int64_t AUDIO_SNAP = 100 * MS;        // further off than this, it jumps to where it should be
constexpr double AUDIO_LEVEL = 0.12;            // of full scale
constexpr double AUDIO_RAMP_SECONDS = 0.002;    // fade in and out of silence, against clicks
constexpr std::size_t MAX_TONES = 256;

int64_t realNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// NEMOTAS_MEASURE=1: the wall-clock time of every key press and every newly
// composed frame presented, on standard error, for tools/measure/perf.sh.
void measure(const char* what) {
    static const bool on = [] {
        const char* v = std::getenv("NEMOTAS_MEASURE");
        return v && std::strcmp(v, "1") == 0;
    }();
    if (!on) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "nemotas-measure %s %lld\n", what,
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}


// Whether the renderer is OpenGL drawn by the processor (Mesa's llvmpipe,
// softpipe or swrast), as under a virtual display without a graphics card.
bool rasterisesInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;  // opengl, opengles2
    using GetString = const GLubyte*(GLAPIENTRY*)(GLenum);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const GLubyte* name = getString(GL_RENDERER);
    if (!name) return false;
    std::string lower(reinterpret_cast<const char*>(name));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software"})
        if (lower.find(soft) != std::string::npos) return true;
    return false;
}

// ---- sound ----

// The tone schedule, shared between the game thread and the audio callback.
struct Sound {
    SDL_AudioDeviceID device = 0;
    int rate = AUDIO_RATE;
    std::mutex lock;
    std::vector<ToneEvent> tones;             // by start time; guarded by lock
    std::atomic<int64_t> anchor{0};           // real - virtual, written by the game thread

    // The callback's own state.
    bool started = false;
    int64_t clockBase = 0;                    // virtual ns of sample 0 since the last snap
    int64_t samplesSinceBase = 0;
    double phase = 0;
    double gain = 0;
    double frequency = 0;                     // of the tone sounding or fading
    std::vector<ToneEvent> window;            // the tones of one buffer

    int64_t sampleTime(int64_t i) const { return clockBase + (samplesSinceBase + i) * SECOND / rate; }
};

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

void SDLCALL renderAudio(void* userdata, Uint8* stream, int length) {
    Sound& s = *static_cast<Sound*>(userdata);
    const int count = length / static_cast<int>(sizeof(Sint16));
    Sint16* out = reinterpret_cast<Sint16*>(stream);

    // Follow the target gently, so callback jitter and a device clock that
    // runs a little fast or slow only move tone edges by a fraction of a
    // millisecond (the pitch comes from the sample rate, not this clock); jump
    // only when far off, as after the anchor moved.
    const int64_t target = realNs() - s.anchor.load(std::memory_order_relaxed) - AUDIO_LATENCY;
    const int64_t error = target - s.sampleTime(0);
    if (!s.started || std::llabs(error) > AUDIO_SNAP) {
        s.started = true;
        s.clockBase = target;
        s.samplesSinceBase = 0;
    } else {
        s.clockBase += error / 16;
    }
    const int64_t from = s.sampleTime(0);
    const int64_t to = s.sampleTime(count);

    s.window.clear();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        auto finished = std::find_if(s.tones.begin(), s.tones.end(),
                                     [&](const ToneEvent& e) { return e.startNs + e.durationNs > from - AUDIO_SNAP; });
        s.tones.erase(s.tones.begin(), finished);
        for (const ToneEvent& e : s.tones) {
            if (e.startNs >= to) break;
            s.window.push_back(e);
        }
    }

    const double nyquist = s.rate / 2.0;
    const double ramp = 1.0 / (AUDIO_RAMP_SECONDS * s.rate);
    std::size_t next = 0;
    for (int i = 0; i < count; ++i) {
        const int64_t t = s.sampleTime(i);
        while (next < s.window.size() && s.window[next].startNs + s.window[next].durationNs <= t) ++next;
        bool sounding = false;
        if (next < s.window.size() && s.window[next].startNs <= t) {
            const ToneEvent& e = s.window[next];
            const double f = e.bell ? cost::BELL_FREQUENCY : e.frequency;
            if (f >= 20.0 && f < nyquist) {
                sounding = true;
                s.frequency = f;
            }
        }
        s.gain = sounding ? std::min(1.0, s.gain + ramp) : std::max(0.0, s.gain - ramp);
        double v = 0;
        if (s.gain > 0 && s.frequency > 0) {
            const double dt = s.frequency / s.rate;
            v = s.phase < 0.5 ? 1.0 : -1.0;
            v += polyBlep(s.phase, dt);
            v -= polyBlep(std::fmod(s.phase + 0.5, 1.0), dt);
            s.phase += dt;
            s.phase -= std::floor(s.phase);
            v *= s.gain;
        }
        out[i] = static_cast<Sint16>(std::lround(v * AUDIO_LEVEL * 32767.0));
    }
    s.samplesSinceBase += count;
    // Keep the sample counter small so the products above never overflow.
    if (s.samplesSinceBase >= static_cast<int64_t>(s.rate) * 3600) {
        s.clockBase = s.sampleTime(0);
        s.samplesSinceBase = 0;
    }
}

// ---- the host ----

class DesktopHost final : public Host {
public:
    bool open(bool fullscreen, std::string& error);
    ~DesktopHost() override { close(); }

    void checkPoint() override;
    void beforeRead(bool) override {}
    void waitingForKey() override;
    void keyboardRead() override {}
    void toneScheduled(const ToneEvent& e) override;
    void holdMessage() override;
    void finish(int) override { close(); }

private:
    void look(bool waitingForKey);
    void pace(bool waitingForKey);
    void setAnchor(int64_t a) {
        anchor_ = a;
        sound_.anchor.store(a, std::memory_order_relaxed);
    }
    void pumpEvents();
    void handleEvent(const SDL_Event& e);
    void handleKey(const SDL_KeyboardEvent& k);
    void handleText(const char* text);
    void presentIfDue();
    void present(bool recompose);
    SDL_Rect destination() const;
    void toggleFullscreen();
    void toggleAspect();
    SDL_Texture* makeTexture();
    void openAudio();
    void close();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<std::uint32_t> frame_;
    Sound sound_;

    int64_t anchor_ = 0;              // real - virtual
    int64_t nextLook_ = 0;            // virtual time of the next look at the world
    int64_t lastPump_ = 0;            // real time events were last fetched
    int checkPointsSinceLook_ = 0;
    int64_t lastFrame_ = 0;           // virtual time of the last new frame
    std::uint64_t shownGeneration_ = 0;
    bool repaint_ = true;             // the window needs the last frame again
    bool textureStale_ = false;       // the texture no longer holds the last frame
    bool closing_ = false;            // the window was closed: no more sleeping
    bool tallPixels_ = false;         // 4:3 aspect: each pixel 1.2 times taller
    bool quitSeen_ = false;
};

bool DesktopHost::open(bool fullscreen, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The game idles for hours at its key-wait loop: let the screen saver come.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");

    SDL_Rect usable{0, 0, 1280, 800};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    // Leave room for a title bar, which SDL cannot measure before the window exists.
    const int scale = std::max(2, std::min(usable.w / SCREEN_WIDTH, (usable.h - 32) / SCREEN_HEIGHT));

    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("nemotas", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_WIDTH * scale,
                               SCREEN_HEIGHT * scale, flags);
    if (!window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ && rasterisesInSoftware(renderer_)) {
        // OpenGL without a graphics card (a virtual display, a remote
        // session): SDL's own renderer blitting straight to the window is
        // several times cheaper than a rasteriser emulating a card.
        SDL_DestroyRenderer(renderer_);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, nullptr);
            renderer_ = SDL_CreateRenderer(window_, -1, 0);
        }
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    texture_ = makeTexture();
    if (!texture_) {
        error = std::string("cannot make the screen texture: ") + SDL_GetError();
        return false;
    }
    SDL_StartTextInput();

    openAudio();
    setAnchor(realNs() - virtualNowNs());
    nextLook_ = virtualNowNs();
    lastFrame_ = virtualNowNs();
    present(true);
    return true;
}

SDL_Texture* DesktopHost::makeTexture() {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       SCREEN_WIDTH, SCREEN_HEIGHT);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    return t;
}

void DesktopHost::openAudio() {
    // A machine without a sound device plays silently, with the same timing.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = AUDIO_BUFFER;
    want.callback = renderAudio;
    want.userdata = &sound_;
    SDL_AudioSpec have{};
    sound_.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                        SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (sound_.device == 0) return;
    sound_.rate = have.freq > 0 ? have.freq : AUDIO_RATE;
    SDL_PauseAudioDevice(sound_.device, 0);
}

void DesktopHost::close() {
    if (sound_.device) {
        SDL_CloseAudioDevice(sound_.device);
        sound_.device = 0;
    }
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (SDL_WasInit(0)) SDL_Quit();
}

// ---- check points ----

void DesktopHost::checkPoint() {
    // The common case: nothing is due yet.
    if (virtualNowNs() < nextLook_ && ++checkPointsSinceLook_ < FORCED_LOOK) return;
    look(false);
}

void DesktopHost::waitingForKey() { look(true); }

void DesktopHost::look(bool waitingForKey) {
    checkPointsSinceLook_ = 0;
    nextLook_ = virtualNowNs() + DUE_STEP;
    if (!window_) return;
    // Show what was drawn before sleeping for the pace, not after: a key's
    // first drawing would otherwise wait for up to PACE_AHEAD of real time.
    presentIfDue();
    pace(waitingForKey);
}

// Keeps real time and virtual time together; handles the events meanwhile.
void DesktopHost::pace(bool waitingForKey) {
    const int64_t v = virtualNowNs();
    const int64_t real = realNs();
    int64_t lead = v - (real - anchor_);
    if (lead < -PACE_BEHIND) {
        setAnchor(real - v);
        lead = 0;
    }
    if (lead <= PACE_AHEAD || closing_) {
        // Asking the window system for events costs system calls: do it only
        // when some real time has passed since we last did (a sleep does it).
        if (real - lastPump_ >= PUMP_PERIOD) {
            pumpEvents();
            lastPump_ = real;
        }
        return;
    }
    // Sleep until real time has caught up, waking for every event. A key that
    // comes meanwhile ends the sleep at once, so the game sees it without delay.
    const bool keyBefore = keyPending();
    while (!closing_) {
        const int64_t ms = (v - (realNs() - anchor_)) / MS;
        if (ms <= 0) break;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(ms, 1000)))) {
            handleEvent(e);
            pumpEvents();
        }
        if (repaint_) present(false);
        if ((waitingForKey || !keyBefore) && keyPending()) break;
    }
    lastPump_ = realNs();
}

void DesktopHost::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
}

void DesktopHost::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        quitSeen_ = true;
        if (!closing_) {
            closing_ = true;
            requestClose();
        }
        break;
    case SDL_KEYDOWN:
        if (!e.key.repeat) measure("key");
        handleKey(e.key);
        break;
    case SDL_TEXTINPUT:
        handleText(e.text.text);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            repaint_ = true;
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
        repaint_ = true;
        break;
    case SDL_RENDER_DEVICE_RESET:
        // The renderer lost its textures: make the screen's again.
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = makeTexture();
        textureStale_ = true;
        repaint_ = true;
        break;
    default:
        break;
    }
}

// The old machine's special keys: the character 0 and a code letter.
void pressSpecial(char code) { pressKey(std::string{'\0', code}); }

void DesktopHost::handleKey(const SDL_KeyboardEvent& k) {
    const SDL_Keycode sym = k.keysym.sym;
    const Uint16 mod = k.keysym.mod;

    // The host's own keys never reach the game.
    if (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT))) {
        if (!k.repeat) toggleFullscreen();
        return;
    }
    if (sym == SDLK_F10) {
        if (!k.repeat) toggleAspect();
        return;
    }

    // The keypad's arrows and editing keys while Num Lock is off; with Num
    // Lock on its digits come as text.
    SDL_Keycode key = sym;
    if (!(mod & KMOD_NUM)) {
        switch (k.keysym.scancode) {
        case SDL_SCANCODE_KP_8: key = SDLK_UP; break;
        case SDL_SCANCODE_KP_2: key = SDLK_DOWN; break;
        case SDL_SCANCODE_KP_4: key = SDLK_LEFT; break;
        case SDL_SCANCODE_KP_6: key = SDLK_RIGHT; break;
        case SDL_SCANCODE_KP_7: key = SDLK_HOME; break;
        case SDL_SCANCODE_KP_1: key = SDLK_END; break;
        case SDL_SCANCODE_KP_9: key = SDLK_PAGEUP; break;
        case SDL_SCANCODE_KP_3: key = SDLK_PAGEDOWN; break;
        case SDL_SCANCODE_KP_0: key = SDLK_INSERT; break;
        case SDL_SCANCODE_KP_PERIOD: key = SDLK_DELETE; break;
        default: break;
        }
    }

    switch (key) {
    case SDLK_UP: pressSpecial('H'); break;
    case SDLK_DOWN: pressSpecial('P'); break;
    case SDLK_LEFT: pressSpecial('K'); break;
    case SDLK_RIGHT: pressSpecial('M'); break;
    case SDLK_HOME: pressSpecial('G'); break;
    case SDLK_INSERT: pressSpecial('R'); break;
    case SDLK_DELETE: pressSpecial('S'); break;
    case SDLK_PAGEUP: pressSpecial('I'); break;
    case SDLK_PAGEDOWN: pressSpecial('Q'); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: pressKey("\r"); break;
    case SDLK_SPACE: pressKey(" "); break;  // not taken from the text input
    case SDLK_ESCAPE: pressKey("\x1b"); break;
    case SDLK_BACKSPACE: pressKey("\b"); break;
    case SDLK_TAB: pressKey("\t"); break;
    case SDLK_F1:
    case SDLK_END:
        if (!k.repeat) pressTrappedKey(KEY_HELP);
        break;
    case SDLK_PAUSE:
    case SDLK_F12:
        if (!k.repeat) pressTrappedKey(KEY_STOP);
        break;
    default: break;
    }
}

// Letters, digits and signs as typed, with Shift and the keyboard layout.
void DesktopHost::handleText(const char* text) {
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c > ' ' && c < 0x7F) pressKey(std::string(1, static_cast<char>(c)));
    }
}

// ---- frames ----

void DesktopHost::presentIfDue() {
    const int64_t v = virtualNowNs();
    const bool changed = screenGeneration() != shownGeneration_;
    if (changed && v - lastFrame_ >= FRAME_PERIOD) {
        present(true);
        lastFrame_ = v;
    } else if (repaint_) {
        present(false);
    }
}

SDL_Rect DesktopHost::destination() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // Shape of the picture in screen pixels: 640 x 400, or 640 x 480 with 4:3 pixels.
    const int w = SCREEN_WIDTH;
    const int h = tallPixels_ ? SCREEN_HEIGHT * 6 / 5 : SCREEN_HEIGHT;
    SDL_Rect r{0, 0, 0, 0};
    const int scale = std::min(width / w, height / h);
    if (scale >= 1) {
        r.w = w * scale;
        r.h = h * scale;
    } else if (static_cast<int64_t>(width) * h <= static_cast<int64_t>(height) * w) {
        r.w = width;
        r.h = static_cast<int>(static_cast<int64_t>(width) * h / w);
    } else {
        r.h = height;
        r.w = static_cast<int>(static_cast<int64_t>(height) * w / h);
    }
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

void DesktopHost::present(bool recompose) {
    if (!renderer_ || !texture_) return;
    if (recompose || textureStale_) {
        composeFrame(frame_);
        shownGeneration_ = screenGeneration();
        textureStale_ = false;
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            for (int y = 0; y < SCREEN_HEIGHT; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(pixels) + y * pitch);
                const std::uint32_t* from = frame_.data() + y * SCREEN_WIDTH;
                for (int x = 0; x < SCREEN_WIDTH; ++x) row[x] = 0xFF000000u | from[x];
            }
            SDL_UnlockTexture(texture_);
        }
    }
    repaint_ = false;
    const SDL_Rect r = destination();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &r);
    SDL_RenderPresent(renderer_);
    if (recompose) measure("frame");
}

void DesktopHost::toggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    repaint_ = true;
}

void DesktopHost::toggleAspect() {
    tallPixels_ = !tallPixels_;
    repaint_ = true;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
    // A plain window takes the new shape at the scale it has, if the display has room.
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const int h = tallPixels_ ? SCREEN_HEIGHT * 6 / 5 : SCREEN_HEIGHT;
    int scale = std::max(1, width / SCREEN_WIDTH);
    SDL_Rect usable{0, 0, 0, 0};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    const bool bounds = SDL_GetDisplayUsableBounds(display, &usable) == 0;
    if (bounds)
        while (scale > 1 && (SCREEN_WIDTH * scale > usable.w || h * scale > usable.h - 32)) --scale;
    SDL_SetWindowSize(window_, SCREEN_WIDTH * scale, h * scale);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    if (bounds && (x + SCREEN_WIDTH * scale > usable.x + usable.w || y + h * scale > usable.y + usable.h))
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

// ---- sound ----

void DesktopHost::toneScheduled(const ToneEvent& e) {
    if (!sound_.device || e.durationNs <= 0) return;
    std::lock_guard<std::mutex> guard(sound_.lock);
    auto& tones = sound_.tones;
    if (tones.size() >= MAX_TONES) tones.erase(tones.begin());
    auto at = std::upper_bound(tones.begin(), tones.end(), e.startNs,
                               [](int64_t start, const ToneEvent& t) { return start < t.startNs; });
    tones.insert(at, e);
}

// ---- the loader's message ----

void DesktopHost::holdMessage() {
    if (!window_) return;
    present(true);
    // Keys already typed before the message came do not dismiss it.
    SDL_Event e;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    while (!quitSeen_) {
        if (!SDL_WaitEvent(&e)) break;
        if (e.type == SDL_KEYDOWN && !e.key.repeat) break;
        if (e.type == SDL_QUIT) break;
        if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
            handleEvent(e);
            if (repaint_) present(false);
        }
    }
}

void printUsage(std::FILE* to) {
    std::fputs(
        "usage: nemotas [--fullscreen] [--] [WORD...]\n"
        "Plays nemotas in a window, with its data files in the current directory.\n"
        "The WORDs, joined by single blanks, are the game's command line.\n"
        "\n"
        "  --fullscreen  start in full screen\n"
        "  --help        show this and end\n"
        "\n"
        "Keys of the window: F11 or Alt+Enter full screen, F10 4:3 pixels,\n"
        "F1 or End HELP, F12 or Pause STOP.\n",
        to);
}

}  // namespace

Host* makeHost(int argc, char** argv, std::string& commandLine, int& exitStatus) {
    commandLine.clear();
    exitStatus = 0;
    bool fullscreen = false;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options && arg == "--") {
            options = false;
            continue;
        }
        if (options && arg.rfind("--", 0) == 0) {
            if (arg == "--help") {
                printUsage(stdout);
                exitStatus = 0;
                return nullptr;
            }
            if (arg == "--fullscreen") {
                fullscreen = true;
                continue;
            }
            std::fprintf(stderr, "nemotas: unknown option %s (try --help)\n", arg.c_str());
            exitStatus = 2;
            return nullptr;
        }
        if (!commandLine.empty()) commandLine += ' ';
        commandLine += arg;
    }

    auto* h = new DesktopHost;
    std::string error;
    if (!h->open(fullscreen, error)) {
        std::fprintf(stderr, "nemotas: %s\n", error.c_str());
        delete h;
        exitStatus = 1;
        return nullptr;
    }
    useWallClock();
    return h;
}

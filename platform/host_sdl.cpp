// The desktop host: an SDL2 window, an audio device and the keyboard, kept in
// step with the machine's virtual clock.
//
// The gate, the pacing, the frames and the tone synthesiser are the host
// core's (platform/hostcore.h); this file supplies the window system's
// sleep, events and picture, the audio device, and the window's own keys.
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
#include "platform/hostcore.h"
#include "platform/key_table.h"
#include "platform/hosts.h"
#include "platform/local_time.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace {

using std::int64_t;
using hostcore::MS;

// Sleep when virtual time is 12 ms ahead of real time; re-anchor when it lags
// 100 ms; fetch events every 2 ms of real time while not sleeping.
constexpr hostcore::Pacing PACING{12 * MS, 12 * MS, 100 * MS, 2 * MS};

constexpr int AUDIO_BUFFER = 512;               // samples per callback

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

void SDLCALL renderAudio(void* userdata, Uint8* stream, int length) {
    static_cast<hostcore::ToneSynth*>(userdata)->render(reinterpret_cast<std::int16_t*>(stream),
                                                        length / static_cast<int>(sizeof(std::int16_t)),
                                                        hostcore::steadyNs());
}

// ---- the host ----

class DesktopHost final : public hostcore::HostCore {
public:
    DesktopHost() : HostCore(PACING) {}
    bool open(bool fullscreen, std::string& error);
    ~DesktopHost() override { close(); }

    void toneScheduled(const ToneEvent& e) override {
        if (audio_) synth().schedule(e);
    }
    void holdMessage() override;
    void finish(int) override { close(); }

private:
    // The host core's needs.
    void pumpEvents() override;
    bool sleepUntil(int64_t realDeadline) override;
    void showFrame(const std::vector<std::uint32_t>& frame, bool fresh) override;

    void handleEvent(const SDL_Event& e);
    void handleKey(const SDL_KeyboardEvent& k);
    void handleText(const char* text);
    void render();
    SDL_Rect destination() const;
    void toggleFullscreen();
    void toggleAspect();
    SDL_Texture* makeTexture();
    void openAudio();
    void close();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_AudioDeviceID audio_ = 0;
    bool textureStale_ = false;       // the texture no longer holds the last frame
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
    startClock();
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
    want.freq = hostcore::ToneSynth::DEFAULT_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = AUDIO_BUFFER;
    want.callback = renderAudio;
    want.userdata = &synth();
    SDL_AudioSpec have{};
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (audio_ == 0) return;
    synth().setRate(have.freq > 0 ? have.freq : hostcore::ToneSynth::DEFAULT_RATE);
    SDL_PauseAudioDevice(audio_, 0);
}

void DesktopHost::close() {
    if (audio_) {
        SDL_CloseAudioDevice(audio_);
        audio_ = 0;
    }
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (SDL_WasInit(0)) SDL_Quit();
}

// ---- events ----

bool DesktopHost::sleepUntil(int64_t realDeadline) {
    const int64_t ms = (realDeadline - realNs()) / MS;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::clamp<int64_t>(ms, 0, 1000)))) {
        handleEvent(e);
        pumpEvents();
    }
    return false;
}

void DesktopHost::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
}

void DesktopHost::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        quitSeen_ = true;
        if (!closing()) {
            setClosing();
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
            requestRepaint();
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
        requestRepaint();
        break;
    case SDL_RENDER_DEVICE_RESET:
        // The renderer lost its textures: make the screen's again.
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = makeTexture();
        textureStale_ = true;
        requestRepaint();
        break;
    default:
        break;
    }
}

// The keys of the key table: the old machine's keys and the window's own.
void DesktopHost::handleKey(const SDL_KeyboardEvent& k) {
    const Uint16 mod = k.keysym.mod;
    const keytable::Key* key = keytable::byDesktop(SDL_GetKeyName(k.keysym.sym), (mod & KMOD_ALT) != 0);
    // The keypad's arrows and editing keys while Num Lock is off; with Num
    // Lock on its digits come as text.
    if (!(mod & KMOD_NUM))
        if (const keytable::Key* pad = keytable::byKeypad(SDL_GetScancodeName(k.keysym.scancode))) key = pad;
    if (!key) return;
    switch (key->action) {
    case keytable::Action::Text: pressKey(std::string(key->text)); break;  // Space not from the text input
    case keytable::Action::Help:
        if (!k.repeat) pressTrappedKey(KEY_HELP);
        break;
    case keytable::Action::Stop:
        if (!k.repeat) pressTrappedKey(KEY_STOP);
        break;
    // The host's own keys never reach the game.
    case keytable::Action::FullScreen:
        if (!k.repeat) toggleFullscreen();
        break;
    case keytable::Action::Aspect:
        if (!k.repeat) toggleAspect();
        break;
    case keytable::Action::Sound:
    case keytable::Action::Fill: break;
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

void DesktopHost::showFrame(const std::vector<std::uint32_t>& frame, bool fresh) {
    if (!renderer_ || !texture_) return;
    if (fresh || textureStale_) {
        textureStale_ = false;
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            for (int y = 0; y < SCREEN_HEIGHT; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(pixels) + y * pitch);
                const std::uint32_t* from = frame.data() + y * SCREEN_WIDTH;
                for (int x = 0; x < SCREEN_WIDTH; ++x) row[x] = 0xFF000000u | from[x];
            }
            SDL_UnlockTexture(texture_);
        }
    }
    render();
    if (fresh) measure("frame");
}

void DesktopHost::render() {
    const SDL_Rect r = destination();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &r);
    SDL_RenderPresent(renderer_);
}

void DesktopHost::toggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    requestRepaint();
}

void DesktopHost::toggleAspect() {
    tallPixels_ = !tallPixels_;
    requestRepaint();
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

// ---- the loader's message ----

void DesktopHost::holdMessage() {
    if (!window_) return;
    presentNow();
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
            presentNow();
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
    setClockStart(localEpochSeconds());
    return h;
}

// The desktop host: an SDL2 window, an audio device, the keyboard and game
// controllers, kept in step with the machine's virtual clock; and the
// player's comforts (sound on and off, the sharp fill, the 4:3 aspect, full
// screen), which never change what the game does or draws.
//
// The gate, the pacing, the frames and the tone synthesiser are the host
// core's (platform/hostcore.h); this file supplies the window system's
// sleep, events and picture, the audio device, and the window's own keys.
#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "platform/delivery.h"
#include "platform/host.h"
#include "platform/hosts/gamepad.h"
#include "platform/hosts/view.h"
#include "platform/hosts/window_host.h"
#include "platform/hosts/window_icon.h"
#include "platform/key_table.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace {

using std::int64_t;
using hostcore::MS;

constexpr int AUDIO_BUFFER = 512;               // samples per callback
constexpr view::Size TITLE_BAR{0, 32};          // the room left for one around the window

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

// Whether the machine has a graphics device the window system could draw
// with: a DRM node (any card driven by the kernel) or NVIDIA's own device.
// Without one, OpenGL could only be emulated by the processor, and loading
// that stack to learn so costs a tenth of a second and tens of MiB.
bool graphicsDeviceThere() {
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", error);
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

class DesktopHost final : public desktop::WindowHost {
public:
    DesktopHost() = default;
    bool open(bool fullscreen, bool mute, std::string& error);
    ~DesktopHost() override { close(); }

    void toneScheduled(const ToneEvent& e) override {
        if (audio_) synth().schedule(e);
    }
    void holdMessage(const std::string& message) override;
    void startUpFileMissing(const std::string& name) override;
    void finish(int) override { close(); }
    // An answer came: the sleep in the window system ends, so that it shows.
    void wakeForHint() override {
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);
    }

private:
    // The host core's needs.
    void pumpEvents() override;
    bool sleepUntil(int64_t realDeadline) override;
    void showFrame(const std::vector<std::uint32_t>& frame, bool fresh) override;

    void handleEvent(const SDL_Event& e);
    void handleKey(const SDL_KeyboardEvent& k);
    void handleText(const char* text);
    void handleController(const SDL_Event& e);
    void actOnTime();  // the held button, the audio device at rest
    void render();
    bool renderFill(const SDL_Rect& r);
    SDL_Texture* makeTexture(int width, int height);

    // The window host's needs.
    bool fullscreen() const override {
        return coveringScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    void setFullscreen(bool on) override;
    bool maximised() const override { return SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED; }
    void fitWindowToAspect() override;
    void pictureChanged() override { requestRepaint(); }
    void soundChanged(bool silent) override;
    void setTitle(const std::string& title) override {
        if (window_) SDL_SetWindowTitle(window_, title.c_str());
    }
    std::string copyBoardCode(const std::string& code) override {
        if (SDL_SetClipboardText(code.c_str()) == 0) return " (copied)";
        return std::string(" (not copied: ") + SDL_GetError() + ")";
    }
    void openAudio();
    bool openAudioDevice();
    void openControllers();
    void close();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_AudioDeviceID audio_ = 0;
    const std::vector<std::uint32_t>* frame_ = nullptr;  // the frame shown last (the core's)
    bool textureStale_ = false;       // the texture no longer holds the last frame
    bool quitSeen_ = false;
    bool windowManager_ = true;       // one carries out full screen requests
    bool coveringScreen_ = false;     // full screen without one: the window covers the screen itself
    SDL_Rect windowed_{};             // the window's place before it did

    int64_t silentSince_ = -1;        // real time the sound went silent; -1 while heard
    bool audioPaused_ = false;        // the device stopped while silent, to spare the processor

    // The sharp fill: the picture scaled to its place in the window.
    view::SharpScaler scaler_;
    std::vector<std::uint32_t> scaled_;
    SDL_Texture* fillTexture_ = nullptr;
    int fillWidth_ = 0, fillHeight_ = 0;
    bool fillStale_ = true;

    std::vector<SDL_GameController*> controllers_;
    gamepad::Stick stick_;
    int stickX_ = 0, stickY_ = 0;
    view::WindowSize windowSize_;     // across F10
};

// The display the environment asks for, by name, for a message that no
// window could be opened: the usual cause is one not there.
std::string displayAskedFor() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return {};
    return std::string(": DISPLAY is ") + display + ", which did not answer (is that display there, and may this user open windows on it?)";
}

// Whether the window system is one that shows a window. Without a display
// SDL falls back to a driver that draws nowhere and waits for keys that can
// never come; asked for by name (SDL_VIDEODRIVER), it is the player's choice.
bool displayThere(std::string& error) {
    if (std::getenv("SDL_VIDEODRIVER")) return true;
#if defined(__unix__) && !defined(__APPLE__)
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        error = "there is no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                "nemotas-headless plays without one";
        return false;
    }
#endif
    return true;
}

// Whether a window manager looks after the window: one sets the property
// _NET_SUPPORTING_WM_CHECK of the root window. Without one, no full screen
// request is ever carried out, and the window must cover the screen itself.
// Only X11 lacks one that way; Xlib is asked through the library SDL loaded.
bool windowManagerThere(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return true;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    const auto internAtom = reinterpret_cast<InternAtom>(SDL_LoadFunction(xlib, "XInternAtom"));
    const auto getProperty = reinterpret_cast<GetProperty>(SDL_LoadFunction(xlib, "XGetWindowProperty"));
    const auto release = reinterpret_cast<Free>(SDL_LoadFunction(xlib, "XFree"));
    bool there = true;
    if (internAtom && getProperty && release) {
        Display* display = info.info.x11.display;
        const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        there = getProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type, &format,
                            &items, &after, &data) == Success &&
                items > 0;
        if (data) release(data);
    }
    SDL_UnloadObject(xlib);
    return there;
#else
    (void)window;
    return true;
#endif
}

// A run with a standard stream quiet for its length: the sound system's
// libraries report a missing device over many lines of their own.
class QuietErrors {
public:
    QuietErrors() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
        if (null >= 0) ::close(null);
    }
    ~QuietErrors() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    int saved_ = -1;
};

bool DesktopHost::open(bool fullscreen, bool mute, std::string& error) {
    if (!displayThere(error)) return false;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        error += displayAskedFor();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!std::getenv("SDL_VIDEODRIVER") && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        error = std::string("there is no display to open the window on (only SDL's ") + driver + " driver)" +
                displayAskedFor() + "; nemotas-headless plays without one";
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The game idles for hours at its key-wait loop: let the screen saver come.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");

    SDL_Rect usable{0, 0, 1280, 800};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    // The largest whole scale whose window fits (view.h), leaving room for a
    // title bar, which SDL cannot measure before the window exists.
    const int scale = view::fittingScale({usable.w, usable.h}, TITLE_BAR, false);

    // The window opens hidden and shows once its icon and renderer are there,
    // so that it never shows without its icon (a renderer may make the window
    // anew).
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    takeSettings(mute);
    window_ = SDL_CreateWindow(desktop::windowTitle(soundOn()).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_WIDTH * scale,
                               SCREEN_HEIGHT * scale, flags);
    if (!window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, SCREEN_WIDTH, SCREEN_HEIGHT);
    windowSize_.opened({SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale});
    windowManager_ = windowManagerThere(window_);
    // Nemo-chan on her piece, as the desktop's menus show the game.
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(WINDOW_ICON_RGBA),
                                                               WINDOW_ICON_SIZE, WINDOW_ICON_SIZE, 32,
                                                               4 * WINDOW_ICON_SIZE, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    if (!graphicsDeviceThere()) {
        // No graphics card: SDL's own renderer blitting straight to the
        // window, without loading an OpenGL stack that would only emulate one.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, nullptr);
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ && rasterisesInSoftware(renderer_)) {
        // OpenGL drawn by the processor although a card is there (a virtual
        // display, a remote session): SDL's own renderer is several times
        // cheaper than a rasteriser emulating a card.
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
    SDL_ShowWindow(window_);
    if (fullscreen) setFullscreen(true);
    texture_ = makeTexture(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!texture_) {
        error = std::string("cannot make the screen texture: ") + SDL_GetError();
        return false;
    }
    SDL_StartTextInput();

    // The first frame comes before the sound and the controllers, which the
    // first picture does not need.
    startClock();
    openAudio();
    updateSound();
    openControllers();
    return true;
}

SDL_Texture* DesktopHost::makeTexture(int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    }
    return t;
}

void DesktopHost::openAudio() {
    // A machine without a sound device plays silently, with the same timing,
    // and says so in one line.
    bool opened = false;
    {
        const QuietErrors quiet;
        opened = openAudioDevice();
    }
    if (!opened) std::fprintf(stderr, "nemotas: no sound device; the game plays silently\n");
}

bool DesktopHost::openAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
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
    if (audio_ == 0) return false;
    synth().setRate(have.freq > 0 ? have.freq : hostcore::ToneSynth::DEFAULT_RATE);
    SDL_PauseAudioDevice(audio_, 0);
    return true;
}

void DesktopHost::openControllers() {
    // Controllers plugged in now or later arrive as device events.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    SDL_GameControllerEventState(SDL_ENABLE);
}

void DesktopHost::close() {
    stopHints();
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    controllers_.clear();
    if (audio_) {
        SDL_CloseAudioDevice(audio_);
        audio_ = 0;
    }
    if (texture_) SDL_DestroyTexture(texture_);
    if (fillTexture_) SDL_DestroyTexture(fillTexture_);
    fillTexture_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (SDL_WasInit(0)) SDL_Quit();
}

// ---- events ----

bool DesktopHost::sleepUntil(int64_t realDeadline) {
    // A button held for its time acts when the time is up, not at the next event.
    if (heldButtonDue() >= 0) realDeadline = std::min(realDeadline, heldButtonDue());
    const int64_t ms = (realDeadline - realNs()) / MS;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::clamp<int64_t>(ms, 0, 1000)))) {
        handleEvent(e);
        pumpEvents();
    } else {
        actOnTime();
    }
    return false;
}

void DesktopHost::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    actOnTime();
}

void DesktopHost::actOnTime() {
    WindowHost::actOnHeldButton();
    // Silent for a while (the fade has long ended): the device stops until the sound comes back.
    if (audio_ && !audioPaused_ && silentSince_ >= 0 && realNs() - silentSince_ >= desktop::AUDIO_PAUSE_AFTER) {
        SDL_PauseAudioDevice(audio_, 1);
        audioPaused_ = true;
    }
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
            requestRepaint();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            requestRepaint();
            setMinimised(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            setMinimised(true);
            break;
        default:
            break;
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        handleController(e);
        break;
    case SDL_RENDER_TARGETS_RESET:
        requestRepaint();
        break;
    case SDL_RENDER_DEVICE_RESET:
        // The renderer lost its textures: make the screen's again.
        if (texture_) SDL_DestroyTexture(texture_);
        if (fillTexture_) SDL_DestroyTexture(fillTexture_);
        texture_ = makeTexture(SCREEN_WIDTH, SCREEN_HEIGHT);
        fillTexture_ = nullptr;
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
    const keytable::Key* key = keytable::byDesktop(SDL_GetKeyName(k.keysym.sym), (mod & KMOD_ALT) != 0,
                                                   (mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0);
    // The keypad's arrows and editing keys while Num Lock is off; with Num
    // Lock on its digits come as text.
    if (!(mod & KMOD_NUM))
        if (const keytable::Key* pad = keytable::byKeypad(SDL_GetScancodeName(k.keysym.scancode))) key = pad;
    if (key) deliverKey(*key, k.repeat != 0);
}

// Game controllers: the buttons of the key table, the left stick as the
// cursor keys; a button with a hold time acts once held that long.
void DesktopHost::handleController(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                SDL_GameControllerClose(*it);
                controllers_.erase(it);
                break;
            }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
        if (const keytable::Key* key = keytable::byController(name ? name : ""))
            pressButton(*key, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = e.caxis.value;
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = e.caxis.value;
        else break;
        if (const keytable::Key* key = stick_.move(stickX_, stickY_)) deliverKey(*key);
        break;
    default:
        break;
    }
}

// Letters, digits and signs as typed, with Shift and the keyboard layout.
void DesktopHost::handleText(const char* text) {
    for (const char* p = text; *p; ++p) deliverTyped(*p);
}

// ---- frames ----

void DesktopHost::showFrame(const std::vector<std::uint32_t>& frame, bool fresh) {
    if (!renderer_ || !texture_) return;
    frame_ = &frame;
    if (fresh || textureStale_) {
        textureStale_ = false;
        fillStale_ = true;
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
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const view::Rect place = view::place(width, height, tallPixels(), sharpFill());
    const SDL_Rect r{place.x, place.y, place.w, place.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (!sharpFill() || !renderFill(r)) SDL_RenderCopy(renderer_, texture_, nullptr, &r);
    SDL_RenderPresent(renderer_);
}

// The sharp fill: the frame scaled by the processor to exactly its place in
// the window, so every game pixel keeps a block of whole screen pixels.
bool DesktopHost::renderFill(const SDL_Rect& r) {
    if (!frame_ || r.w <= 0 || r.h <= 0) return false;
    if (!fillTexture_ || r.w != fillWidth_ || r.h != fillHeight_) {
        if (fillTexture_) SDL_DestroyTexture(fillTexture_);
        fillTexture_ = makeTexture(r.w, r.h);
        fillWidth_ = r.w;
        fillHeight_ = r.h;
        fillStale_ = true;
        if (!fillTexture_) return false;
    }
    if (fillStale_) {
        scaler_.scale(*frame_, r.w, r.h, scaled_);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(fillTexture_, nullptr, &pixels, &pitch) != 0) return false;
        for (int y = 0; y < r.h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(pixels) + y * pitch);
            const std::uint32_t* from = scaled_.data() + static_cast<std::size_t>(y) * r.w;
            for (int x = 0; x < r.w; ++x) row[x] = 0xFF000000u | from[x];
        }
        SDL_UnlockTexture(fillTexture_);
        fillStale_ = false;
    }
    return SDL_RenderCopy(renderer_, fillTexture_, nullptr, &r) == 0;
}

void DesktopHost::setFullscreen(bool on) {
    if (windowManager_) {
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    // No window manager: a window without a frame over the whole display,
    // and back to its old place.
    if (on == coveringScreen_) return;
    if (on) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_Rect display{0, 0, windowed_.w, windowed_.h};
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    coveringScreen_ = on;
}

// A plain window takes the picture's shape at the scale the player chose, or
// the largest below it that the display has room for; and back (view.h).
void DesktopHost::fitWindowToAspect() {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    SDL_Rect usable{0, 0, 0, 0};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    const bool bounds = SDL_GetDisplayUsableBounds(display, &usable) == 0;
    const view::Size work = bounds ? view::Size{usable.w, usable.h} : view::Size{1 << 20, 1 << 20};
    const view::Size size = windowSize_.reshaped({width, height}, tallPixels(), work, TITLE_BAR);
    SDL_SetWindowSize(window_, size.w, size.h);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    if (bounds && (x + size.w > usable.x + usable.w || y + size.h > usable.y + usable.h))
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

// ---- sound ----

// Silent, the audio device stops after a while to spare the processor (actOnTime).
void DesktopHost::soundChanged(bool silent) {
    if (!silent) {
        silentSince_ = -1;
        if (audio_ && audioPaused_) SDL_PauseAudioDevice(audio_, 0);
        audioPaused_ = false;
    } else if (silentSince_ < 0) {
        silentSince_ = realNs();
    }
}

// ---- the loader's message ----

void DesktopHost::startUpFileMissing(const std::string& name) {
    std::fprintf(stderr, "nemotas: %s\n", missingFileAdvice(name).c_str());
}

void DesktopHost::holdMessage(const std::string& /*message*/) {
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

const char* const ABOUT =
    "Plays nemotas in a window, with its data files in the current directory.\n"
    "The WORDs, joined by single blanks, are the game's command line.\n";

}  // namespace

Host* makeHost(int argc, char** argv, std::string& commandLine, int& exitStatus) {
    exitStatus = 0;
    const desktop::WindowOptions options = desktop::windowOptions(argc, argv, commandLine);
    if (options.help) {
        std::fputs(desktop::windowUsage(ABOUT, keylists::Audience::Desktop).c_str(), stdout);
        return nullptr;
    }
    if (options.version) {
        std::fputs(versionText("nemotas").c_str(), stdout);
        return nullptr;
    }
    if (!options.refused.empty()) {
        std::fprintf(stderr, "nemotas: %s\n", options.refused.c_str());
        exitStatus = 2;
        return nullptr;
    }
    setBoardToStartOn(options.board);

    auto* h = new DesktopHost;
    std::string error;
    if (!h->open(options.fullscreen, options.mute, error)) {
        std::fprintf(stderr, "nemotas: %s\n", error.c_str());
        delete h;
        exitStatus = 1;
        return nullptr;
    }
    useWallClock();
    return h;
}

// The Windows host: a Win32 window, the waveOut audio device and the
// keyboard, kept in step with the machine's virtual clock.
//
// The gate, the pacing, the frames and the tone synthesiser are the host
// core's (platform/hostcore.h); this file supplies the sleep (a waitable
// timer that messages also wake), the message pump, the picture
// (StretchDIBits, nearest neighbour), the audio device fed by the core's
// synthesiser, the window's own keys from the one key table, and game
// controllers through XInput, read at every pump.
//
// The program's manifest (tools/windows/nemotas.manifest) makes it aware of
// each monitor's DPI: the window is measured in whole screen pixels, and
// moved to a monitor of another DPI it takes the size the system proposes.
//
// Where the game plays and what a player is told when a data file is not
// there are the data folder's (platform/hosts/data_folder_win32.h).
#include <windows.h>
#include <mmsystem.h>
#include <xinput.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/arguments.h"
#include "platform/delivery.h"
#include "platform/host.h"
#include "platform/hosts/data_folder_win32.h"
#include "platform/hosts/gamepad.h"
#include "platform/hosts/view.h"
#include "platform/hosts/window_host.h"
#include "platform/key_table.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/system/system_win32.h"

namespace {

using std::int64_t;
using hostcore::MS;

constexpr int AUDIO_BUFFER = 512;   // samples a buffer: 10.7 ms at 48 kHz
constexpr int AUDIO_BUFFERS = 4;    // queued at the device

constexpr wchar_t WINDOW_CLASS[] = L"nemotas";
constexpr wchar_t MISSING_FILES_TITLE[] = L"nemotas: data files missing";

// Windows 10 1803 and later; older systems refuse it and get a plain timer.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

constexpr DWORD WINDOW_STYLE = WS_OVERLAPPEDWINDOW;

// A connected controller is read at most this often, an empty slot (where
// XInput looks for a device, which is slow) once in this while.
constexpr int64_t CONTROLLER_PERIOD = 4 * MS;
constexpr int64_t CONTROLLER_SEARCH_PERIOD = 1000 * MS;

// A function of a system library that older systems lack, or nullptr.
template <class Function>
Function systemFunction(const wchar_t* library, const char* name) {
    const HMODULE module = GetModuleHandleW(library);
    if (!module) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The borders and title bar around a client area of the window's style, at
// the window's DPI (Windows 10 1607 on) or the system's.
view::Size frameOf(HWND window) {
    using ForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    using DpiOf = UINT(WINAPI*)(HWND);
    static const auto adjustForDpi = systemFunction<ForDpi>(L"user32.dll", "AdjustWindowRectExForDpi");
    static const auto dpiOf = systemFunction<DpiOf>(L"user32.dll", "GetDpiForWindow");
    RECT r{0, 0, 0, 0};
    const UINT dpi = window && dpiOf ? dpiOf(window) : 0;
    if (!(dpi && adjustForDpi && adjustForDpi(&r, WINDOW_STYLE, FALSE, 0, dpi)))
        AdjustWindowRectEx(&r, WINDOW_STYLE, FALSE, 0);
    return view::Size{r.right - r.left, r.bottom - r.top};
}

view::Size sizeOf(const RECT& r) { return view::Size{r.right - r.left, r.bottom - r.top}; }

// ---- sound ----

// waveOut fed from a thread of its own: whenever the device hands a buffer
// back, the core's synthesiser renders the next one for the moment it is
// queued, so the tones keep to the virtual-time schedule.
class Audio {
public:
    bool open(hostcore::ToneSynth& synth) {
        synth_ = &synth;
        event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (!event_) return false;
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 1;
        format.nSamplesPerSec = hostcore::ToneSynth::DEFAULT_RATE;
        format.wBitsPerSample = 16;
        format.nBlockAlign = 2;
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        if (waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(event_), 0, CALLBACK_EVENT) !=
            MMSYSERR_NOERROR) {
            device_ = nullptr;
            close();
            return false;
        }
        synth.setRate(static_cast<int>(format.nSamplesPerSec));
        for (int i = 0; i < AUDIO_BUFFERS; ++i) {
            samples_[i].assign(AUDIO_BUFFER, 0);
            WAVEHDR& h = headers_[i];
            h = WAVEHDR{};
            h.lpData = reinterpret_cast<LPSTR>(samples_[i].data());
            h.dwBufferLength = AUDIO_BUFFER * sizeof(std::int16_t);
            waveOutPrepareHeader(device_, &h, sizeof h);
            h.dwFlags |= WHDR_DONE;  // free to fill
        }
        thread_ = std::thread([this] { run(); });
        return true;
    }

    void close() {
        if (thread_.joinable()) {
            stop_ = true;
            SetEvent(event_);
            thread_.join();
        }
        if (device_) {
            waveOutReset(device_);
            for (WAVEHDR& h : headers_)
                if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device_, &h, sizeof h);
            waveOutClose(device_);
            device_ = nullptr;
        }
        if (event_) CloseHandle(event_);
        event_ = nullptr;
    }

    bool on() const { return device_ != nullptr; }

    // Silent for AUDIO_PAUSE_AFTER (the fade has long ended), the device
    // stops until the sound comes back, to spare the processor.
    void setSilent(bool silent) {
        if (silent == (silentSince_.load(std::memory_order_relaxed) >= 0)) return;
        silentSince_.store(silent ? hostcore::steadyNs() : -1, std::memory_order_relaxed);
        if (event_) SetEvent(event_);
    }

private:
    void run() {
        bool paused = false;
        while (!stop_) {
            const int64_t since = silentSince_.load(std::memory_order_relaxed);
            if (!paused && since >= 0 && hostcore::steadyNs() - since >= desktop::AUDIO_PAUSE_AFTER) {
                waveOutPause(device_);
                paused = true;
            } else if (paused && since < 0) {
                waveOutRestart(device_);
                paused = false;
            }
            if (paused) {
                WaitForSingleObject(event_, INFINITE);
                continue;
            }
            for (int i = 0; i < AUDIO_BUFFERS && !stop_; ++i) {
                WAVEHDR& h = headers_[i];
                if (!(h.dwFlags & WHDR_DONE)) continue;
                synth_->render(samples_[i].data(), AUDIO_BUFFER, hostcore::steadyNs());
                h.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
                waveOutWrite(device_, &h, sizeof h);
            }
            WaitForSingleObject(event_, 100);
        }
    }

    hostcore::ToneSynth* synth_ = nullptr;
    HWAVEOUT device_ = nullptr;
    HANDLE event_ = nullptr;
    WAVEHDR headers_[AUDIO_BUFFERS]{};
    std::vector<std::int16_t> samples_[AUDIO_BUFFERS];
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> silentSince_{-1};  // steady time the sound went silent; -1 while heard
};

// ---- the host ----

class WindowsHost final : public desktop::WindowHost {
public:
    // folder: where the game plays, chosen and entered.
    explicit WindowsHost(DataFolder folder) : folder_(std::move(folder)) {}
    ~WindowsHost() override { close(); }
    bool open(bool fullscreen, bool mute, std::string& error);

    void shippedFileWanted(const std::string& name, const std::string& standIn, const std::string& playedMark) override {
        folder_.fileWanted(name, standIn, playedMark);
    }
    void startUpFileMissing(const std::string& name) override { missingFile_ = name; }

    void toneScheduled(const ToneEvent& e) override {
        if (audio_.on()) synth().schedule(e);
    }
    void holdMessage(const std::string& message) override;
    void finish(int) override { close(); }
    // An answer came: the wait for messages ends, so that it shows. The
    // threads are stopped before the window goes, so the handle stands.
    void wakeForHint() override {
        if (window_) PostMessageW(window_, WM_NULL, 0, 0);
    }

    LRESULT handleMessage(HWND window, UINT message, WPARAM w, LPARAM l);

private:
    // The host core's needs.
    void pumpEvents() override;
    bool sleepUntil(int64_t realDeadline) override;
    void showFrame(const std::vector<std::uint32_t>& frame, bool fresh) override;

    bool handleKey(WPARAM vk, LPARAM l);
    void paint(HDC dc);
    void openControllers();
    void pollControllers();

    // The window host's needs.
    bool fullscreen() const override { return fullscreen_; }
    void setFullscreen(bool on) override;
    bool maximised() const override { return IsZoomed(window_); }
    void fitWindowToAspect() override;
    void pictureChanged() override {
        scaledStale_ = true;
        requestRepaint();
        if (window_) InvalidateRect(window_, nullptr, FALSE);
    }
    void soundChanged(bool silent) override { audio_.setSilent(silent); }
    void setTitle(const std::string& title) override {
        if (window_) SetWindowTextW(window_, wideFromUtf8(title).c_str());
    }
    std::string copyBoardCode(const std::string& code) override;
    RECT workArea() const;
    void close();

    DataFolder folder_;
    std::string missingFile_;  // a data file the game could not start without

    HWND window_ = nullptr;
    HANDLE timer_ = nullptr;
    Audio audio_;
    const std::vector<std::uint32_t>* frame_ = nullptr;  // the core's last frame
    bool fullscreen_ = false;
    bool quitSeen_ = false;
    WINDOWPLACEMENT placement_{};  // of the window before full screen
    view::WindowSize windowSize_;  // across F10

    // Game controllers through XInput, when the system has it.
    using XInputGetStateFunction = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
    XInputGetStateFunction xinputGetState_ = nullptr;
    struct Pad {
        bool connected = false;
        DWORD packet = 0;
        WORD buttons = 0;
        gamepad::Stick stick;
    };
    Pad pads_[XUSER_MAX_COUNT];
    int64_t lastPoll_ = 0, lastSearch_ = 0;
    bool searched_ = false;

    // The sharp fill: the picture scaled to its place in the window.
    view::SharpScaler scaler_;
    std::vector<std::uint32_t> scaled_;
    const std::vector<std::uint32_t>* scaledFrom_ = nullptr;
    bool scaledStale_ = true;
};

WindowsHost* theHost = nullptr;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (theHost) return theHost->handleMessage(window, message, w, l);
    return DefWindowProcW(window, message, w, l);
}

DWORD windowStyle(bool fullscreen) { return fullscreen ? WS_POPUP | WS_VISIBLE : WINDOW_STYLE | WS_VISIBLE; }

// The work area (the screen less the taskbar) of the window's monitor.
RECT WindowsHost::workArea() const {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    const HMONITOR m = window_ ? MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST)
                               : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (!GetMonitorInfoW(m, &monitor)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &monitor.rcWork, 0);
    return monitor.rcWork;
}

bool WindowsHost::open(bool fullscreen, bool mute, std::string& error) {
    // Whole screen pixels: the manifest declares the program aware of every
    // monitor's DPI (of the system's on systems before Windows 10 1607).
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = windowProcedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // The program's icon (tools/windows/nemotas.rc), in the title bar and the taskbar.
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    wc.hbrBackground = nullptr;  // the picture and its black border cover the client area
    wc.lpszClassName = WINDOW_CLASS;
    if (!RegisterClassExW(&wc)) {
        error = "cannot register the window class: " + systemReason(GetLastError());
        return false;
    }

    takeSettings(mute);
    theHost = this;
    // Made hidden on the main monitor, then given its size: the frame is
    // measured at the DPI of the monitor it is on.
    window_ = CreateWindowExW(0, WINDOW_CLASS, wideFromUtf8(desktop::windowTitle(soundOn())).c_str(), WINDOW_STYLE,
                              CW_USEDEFAULT, CW_USEDEFAULT, SCREEN_WIDTH, SCREEN_HEIGHT, nullptr, nullptr, instance,
                              nullptr);
    if (!window_) {
        error = "cannot open the window: " + systemReason(GetLastError());
        return false;
    }
    // The largest whole scale of 640 x 400 whose window, frame included,
    // fits the work area (1x where not even 2x fits), centred on it.
    const RECT work = workArea();
    const view::Size frame = frameOf(window_);
    const int scale = view::fittingScale(sizeOf(work), frame, false);
    const view::Size client{SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale};
    const int width = client.w + frame.w, height = client.h + frame.h;
    const int x = work.left + std::max(0, static_cast<int>((work.right - work.left - width) / 2));
    const int y = work.top + std::max(0, static_cast<int>((work.bottom - work.top - height) / 2));
    SetWindowPos(window_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    windowSize_.opened(client);
    ShowWindow(window_, SW_SHOWNORMAL);
    if (fullscreen) toggleFullscreen();
    UpdateWindow(window_);

    // A high-resolution timer where the system has one (Windows 10 1803 on).
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer_) timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);

    // A machine without a sound device plays silently, with the same timing.
    audio_.open(synth());
    updateSound();
    openControllers();
    startClock();
    return true;
}

void WindowsHost::close() {
    stopHints();
    audio_.close();
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    theHost = nullptr;
    if (timer_) CloseHandle(timer_);
    timer_ = nullptr;
    frame_ = nullptr;
}

// ---- messages ----

void WindowsHost::pumpEvents() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    pollControllers();
}

bool WindowsHost::sleepUntil(int64_t realDeadline) {
    // A button held for its time acts when the time is up.
    if (heldButtonDue() >= 0) realDeadline = std::min(realDeadline, heldButtonDue());
    const int64_t wait = realDeadline - realNs();
    if (wait > 0) {
        if (timer_) {
            LARGE_INTEGER due{};
            due.QuadPart = -std::max<int64_t>(1, wait / 100);  // relative, in 100 ns
            SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
            MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            CancelWaitableTimer(timer_);
        } else {
            MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::max<int64_t>(1, wait / MS)), QS_ALLINPUT,
                                        MWMO_INPUTAVAILABLE);
        }
    }
    pumpEvents();
    return false;
}

LRESULT WindowsHost::handleMessage(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_CLOSE:
        // Like the Q key: at the next check point the scores are saved and the
        // program ends; the window goes when it does.
        quitSeen_ = true;
        if (!closing()) {
            setClosing();
            requestClose();
        }
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;  // the session may end: what a close keeps is kept at its end
    case WM_ENDSESSION:
        // The system may end the program as soon as this returns: what a close
        // keeps (a clear under way, the scores) is written now, then the game
        // ends at its next check point.
        if (w) {
            quitSeen_ = true;
            setClosing();
            keepBeforeTheEnd();
        }
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (handleKey(w, l)) return 0;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Alt let go (it comes as either message), alone or after a key taken
        // with it (Alt+Enter): never the menu mode, in which the next cursor
        // key would open the window menu and every key would be the menu's
        // until Escape. Alt's combinations with the system's keys (Alt+F4,
        // Alt+Space, Alt+Tab) come down while it is held and stay the system's.
        if (w == VK_MENU) return 0;
        // The release of F10 would open the window menu: the key was ours.
        if (const keytable::Key* key = keytable::byWindows(static_cast<int>(w), (l & (1 << 29)) != 0);
            message == WM_SYSKEYUP && key && !key->reachesGame())
            return 0;
        break;
    case WM_SYSCHAR:
        if (w == '\r') return 0;  // Alt+Enter, taken as a key: no beep for a missing menu
        break;
    case WM_SYSCOMMAND:
        // The menu mode asked for by a key without a character (Alt or F10
        // let go alone, however it reached the system): never entered.
        // Alt+Space (the character ' ') still opens the window menu.
        if ((w & 0xFFF0) == SC_KEYMENU && l == 0) return 0;
        break;
    case WM_CHAR: {
        // Letters, digits and signs as typed, with Shift and the keyboard layout.
        if (w < 0x80) deliverTyped(static_cast<char>(w));
        return 0;
    }
    case WM_GETMINMAXINFO: {
        // Never smaller than 640 x 400.
        const view::Size frame = frameOf(window);
        auto* info = reinterpret_cast<MINMAXINFO*>(l);
        info->ptMinTrackSize.x = SCREEN_WIDTH + frame.w;
        info->ptMinTrackSize.y = SCREEN_HEIGHT + frame.h;
        return 0;
    }
    case WM_DPICHANGED:
        // On a monitor of another DPI: the size the system proposes, which
        // keeps the window as large to the eye (a full screen stays as it is).
        if (!fullscreen_) {
            const RECT& r = *reinterpret_cast<const RECT*>(l);
            SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case WM_SIZE: {
        // Minimised, the game goes on but is not heard.
        setMinimised(w == SIZE_MINIMIZED);
        scaledStale_ = true;
        requestRepaint();
        break;
    }
    case WM_ERASEBKGND:
        return 1;  // paint draws every pixel of the client area
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(window, &ps);
        if (window_) paint(dc);
        EndPaint(window, &ps);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, w, l);
}

// The keys of the key table: the old machine's keys and the window's own.
// True when the key was taken (it then never reaches the system's menu keys).
bool WindowsHost::handleKey(WPARAM vk, LPARAM l) {
    const bool alt = (l & (1 << 29)) != 0;
    const bool repeat = (l & (1 << 30)) != 0;
    // Alt+F4 closes the window, as in every program: F4 (the share key) with
    // Alt is the system's.
    if (alt && vk == VK_F4) return false;
    // AltGr is Ctrl and Alt to the system: it types, and holds no Ctrl key of ours.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const keytable::Key* key = keytable::byWindows(static_cast<int>(vk), alt, ctrl, shift);
    if (!key) return false;
    // Alt+Space is the window menu. Letters and signs come from WM_CHAR; the
    // table's keys here are the special keys, Return, Space, Escape,
    // Backspace and Tab.
    if (key->action == keytable::Action::Text && alt) return false;
    deliverKey(*key, repeat);
    return true;
}

// The board's code on the clipboard, as text any program pastes.
std::string WindowsHost::copyBoardCode(const std::string& code) {
    const std::wstring text = wideFromUtf8(code);
    if (!OpenClipboard(window_)) return " (not copied: another program holds the clipboard)";
    bool copied = false;
    if (EmptyClipboard()) {
        const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
            if (void* at = GlobalLock(memory)) {
                std::memcpy(at, text.c_str(), bytes);
                GlobalUnlock(memory);
                // The clipboard owns the memory once it has taken it.
                copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            }
            if (!copied) GlobalFree(memory);
        }
    }
    CloseClipboard();
    return copied ? " (copied)" : " (not copied: the clipboard refused it)";
}

// ---- frames ----

void WindowsHost::paint(HDC dc) {
    RECT client{};
    GetClientRect(window_, &client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    const view::Rect place = view::place(width, height, tallPixels(), sharpFill());
    const RECT to{place.x, place.y, place.x + place.w, place.y + place.h};
    // The border around the picture is black.
    const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT bars[] = {{0, 0, width, to.top},
                         {0, to.bottom, width, height},
                         {0, to.top, to.left, to.bottom},
                         {to.right, to.top, width, to.bottom}};
    for (const RECT& r : bars)
        if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, black);
    if (!frame_ || frame_->size() != static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT || place.w <= 0 ||
        place.h <= 0) {
        FillRect(dc, &to, black);
        return;
    }

    // 0xRRGGBB words are the blue, green, red, unused bytes of a 32-bit DIB;
    // a negative height puts the first row at the top.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (sharpFill()) {
        // The sharp fill, scaled by the processor to exactly its place, as
        // on the other desktops: every game pixel keeps a block of whole
        // screen pixels, the pixels left over blend two neighbours.
        if (scaledStale_ || scaledFrom_ != frame_ ||
            scaled_.size() != static_cast<std::size_t>(place.w) * static_cast<std::size_t>(place.h)) {
            scaler_.scale(*frame_, place.w, place.h, scaled_);
            scaledFrom_ = frame_;
            scaledStale_ = false;
        }
        info.bmiHeader.biWidth = place.w;
        info.bmiHeader.biHeight = -place.h;
        SetDIBitsToDevice(dc, place.x, place.y, static_cast<DWORD>(place.w), static_cast<DWORD>(place.h), 0, 0, 0,
                          static_cast<UINT>(place.h), scaled_.data(), &info, DIB_RGB_COLORS);
        return;
    }
    info.bmiHeader.biWidth = SCREEN_WIDTH;
    info.bmiHeader.biHeight = -SCREEN_HEIGHT;
    SetStretchBltMode(dc, COLORONCOLOR);  // nearest neighbour
    StretchDIBits(dc, place.x, place.y, place.w, place.h, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, frame_->data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

void WindowsHost::showFrame(const std::vector<std::uint32_t>& frame, bool fresh) {
    frame_ = &frame;
    if (fresh) scaledStale_ = true;
    if (!window_) return;
    const HDC dc = GetDC(window_);
    paint(dc);
    ReleaseDC(window_, dc);
    ValidateRect(window_, nullptr);
}

void WindowsHost::setFullscreen(bool on) {
    if (on) {
        // A window without a frame over the whole monitor it is on.
        placement_.length = sizeof placement_;
        GetWindowPlacement(window_, &placement_);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
        SetWindowLongPtrW(window_, GWL_STYLE, windowStyle(true));
        const RECT& r = monitor.rcMonitor;
        SetWindowPos(window_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
        fullscreen_ = true;
    } else {
        SetWindowLongPtrW(window_, GWL_STYLE, windowStyle(false));
        SetWindowPlacement(window_, &placement_);
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        fullscreen_ = false;
    }
}

// A plain window takes the picture's shape at the scale the player chose, or
// the largest below it that the work area has room for; and back (view.h).
void WindowsHost::fitWindowToAspect() {
    RECT client{};
    GetClientRect(window_, &client);
    const RECT work = workArea();
    const view::Size frame = frameOf(window_);
    const view::Size size = windowSize_.reshaped(sizeOf(client), tallPixels(), sizeOf(work), frame);
    const int width = size.w + frame.w, height = size.h + frame.h;
    RECT now{};
    GetWindowRect(window_, &now);
    int x = now.left, y = now.top;
    if (x + width > work.right || y + height > work.bottom) {
        x = work.left + std::max(0, static_cast<int>((work.right - work.left - width) / 2));
        y = work.top + std::max(0, static_cast<int>((work.bottom - work.top - height) / 2));
    }
    SetWindowPos(window_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOOWNERZORDER);
}

// ---- game controllers ----

// XInput of Windows 8 and later, else the one of every system since Vista;
// a system with neither plays with the keyboard alone.
void WindowsHost::openControllers() {
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput9_1_0.dll"}) {
        const HMODULE dll = LoadLibraryW(name);
        if (!dll) continue;
        xinputGetState_ = reinterpret_cast<XInputGetStateFunction>(
            reinterpret_cast<void*>(GetProcAddress(dll, "XInputGetState")));
        if (xinputGetState_) return;
        FreeLibrary(dll);
    }
}

// The buttons of the key table by their names, the left stick as the cursor
// keys, and a button with a hold time once held that long, as on the desktops;
// only while the window is the one in front (as the keyboard), so a
// controller used in another program plays nothing here.
void WindowsHost::pollControllers() {
    if (!xinputGetState_) return;
    const int64_t now = realNs();
    const bool inFront = GetForegroundWindow() == window_;
    if (!inFront) releaseHeldButton();
    actOnHeldButton();
    if (searched_ && now - lastPoll_ < CONTROLLER_PERIOD) return;
    lastPoll_ = now;
    const bool search = !searched_ || now - lastSearch_ >= CONTROLLER_SEARCH_PERIOD;
    if (search) {
        lastSearch_ = now;
        searched_ = true;
    }
    for (DWORD i = 0; i < XUSER_MAX_COUNT; ++i) {
        Pad& pad = pads_[i];
        if (!pad.connected && !search) continue;
        XINPUT_STATE state{};
        if (xinputGetState_(i, &state) != ERROR_SUCCESS) {
            // Unplugged: whatever it held is let go.
            for (const gamepad::XInputButton& b : gamepad::xinputButtons())
                if (pad.buttons & b.mask)
                    if (const keytable::Key* key = keytable::byController(b.name)) pressButton(*key, false);
            pad = Pad{};
            continue;
        }
        if (pad.connected && state.dwPacketNumber == pad.packet) continue;  // nothing changed
        pad.connected = true;
        pad.packet = state.dwPacketNumber;
        const WORD buttons = state.Gamepad.wButtons;
        const WORD changed = buttons ^ pad.buttons;
        pad.buttons = buttons;
        for (const gamepad::XInputButton& b : gamepad::xinputButtons())
            if (changed & b.mask)
                if (const keytable::Key* key = keytable::byController(b.name)) {
                    // One pressed while the window is not in front does nothing.
                    const bool down = (buttons & b.mask) != 0;
                    if (inFront || !down) pressButton(*key, down);
                }
        // XInput's y grows upwards, the stick's downwards.
        const keytable::Key* key = pad.stick.move(state.Gamepad.sThumbLX, -static_cast<int>(state.Gamepad.sThumbLY));
        if (key && inFront) deliverKey(*key);
    }
}

// ---- the loader's message ----

void WindowsHost::holdMessage(const std::string& message) {
    if (!window_) return;
    presentNow();
    // Keys already typed before the message came do not dismiss it.
    MSG m;
    while (PeekMessageW(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    // A data file was not there (as when the program was started inside the
    // zip, which gives it no data): a box over the game's line says, in
    // English, which files the game needs, where it looked and what to do;
    // standard error has the same words. Its OK ends the program.
    if (!missingFile_.empty()) {
        const std::string text = folder_.missingFileMessage(missingFile_, message);
        std::fprintf(stderr, "nemotas: %s\n", text.c_str());
        MessageBoxW(window_, wideFromUtf8(text).c_str(), MISSING_FILES_TITLE, MB_ICONERROR | MB_OK);
        return;
    }
    while (!quitSeen_ && window_) {
        if (GetMessageW(&m, nullptr, 0, 0) <= 0) break;
        if ((m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && !(m.lParam & (1 << 30))) break;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// A program without a console says so in a message box; one started from a
// console (or with its output redirected) on standard error.
void complain(const std::string& text) {
    std::fprintf(stderr, "nemotas: %s\n", text.c_str());
    if (GetStdHandle(STD_ERROR_HANDLE) == nullptr) MessageBoxW(nullptr, wideFromUtf8(text).c_str(), L"nemotas", MB_ICONERROR);
}

const char* const ABOUT =
    "Plays nemotas in a window. Started in its own folder (a double click) or\n"
    "in a folder it may not write, it plays in %APPDATA%\\nemotas, copying the\n"
    "shipped ZUBA.CHR and stage files there when they are missing (a data set\n"
    "that ships none starts on a copy of ZUBA.STG); otherwise with the data\n"
    "files of the current directory.\n"
    "The WORDs, joined by single blanks, are the game's command line.\n";

// Said on standard output, and in a message box where the program has no console.
void tell(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    if (GetStdHandle(STD_OUTPUT_HANDLE) == nullptr)
        MessageBoxW(nullptr, wideFromUtf8(text).c_str(), L"nemotas", MB_ICONINFORMATION);
}

}  // namespace

Host* makeHost(int argc, char** argv, std::string& commandLine, int& exitStatus) {
    exitStatus = 0;
    const desktop::WindowOptions options = desktop::windowOptions(argc, argv, commandLine);
    if (options.help) {
        tell(desktop::windowUsage(ABOUT, keylists::Audience::Windows));
        return nullptr;
    }
    if (options.version) {
        tell(versionText("nemotas"));
        return nullptr;
    }
    if (!options.refused.empty()) {
        complain(options.refused);
        exitStatus = 2;
        return nullptr;
    }
    setBoardToStartOn(options.board);

    std::string error;
    DataFolder folder;
    if (!folder.choose(error)) {
        complain(error);
        exitStatus = 1;
        return nullptr;
    }
    auto* h = new WindowsHost(std::move(folder));
    if (!h->open(options.fullscreen, options.mute, error)) {
        complain(error);
        delete h;
        exitStatus = 1;
        return nullptr;
    }
    useWallClock();
    return h;
}

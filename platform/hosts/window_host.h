// What the two window hosts (SDL2 on the desktops, Win32 on Windows) share:
// the keys of the key table acted on, the player's comforts (full screen, the
// 4:3 aspect, sound on and off, the sharp fill) with the settings that keep
// them, and the window's title. None of it ever reaches the game. A window
// host supplies the few things its window system does its own way.
#pragma once
#include <string>

#include "platform/hostcore.h"
#include "platform/hosts/desktop_settings.h"
#include "platform/hosts/gamepad.h"
#include "platform/key_table.h"

namespace desktop {

// Sleep when virtual time is 12 ms ahead of real time; re-anchor when it lags
// 100 ms; fetch events every 2 ms of real time while not sleeping.
constexpr hostcore::Pacing WINDOW_PACING{12 * hostcore::MS, 12 * hostcore::MS, 100 * hostcore::MS, 2 * hostcore::MS};
// Silent this long (the fade has long ended), the audio device stops, to
// spare the processor, until the sound comes back.
constexpr std::int64_t AUDIO_PAUSE_AFTER = 200 * hostcore::MS;

class WindowHost : public hostcore::HostCore {
public:
    WindowHost() : HostCore(WINDOW_PACING) {}
    // The title names the data set.
    void dataSetChosen(const std::string& name) override;
    // The window's own features (full screen, aspect, sound, fill), then the
    // core's (the hint, and the colour marks and the watch, which the
    // settings keep).
    void hostFeature(keytable::Action feature) override;

protected:
    // ---- what a window host supplies ----
    virtual bool fullscreen() const = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual bool maximised() const = 0;
    // A plain window takes the picture's shape at the scale it has, if the
    // screen has room.
    virtual void fitWindowToAspect() = 0;
    // The picture's place or scaling changed: draw it anew.
    virtual void pictureChanged() = 0;
    // The sound is heard or not (the audio device may rest while silent).
    virtual void soundChanged(bool silent) = 0;
    virtual void setTitle(const std::string& title) = 0;

    // ---- shared ----
    // The player's settings, and the sound of this run (--mute starts it off).
    void takeSettings(bool mute);
    // A controller's button of the key table pressed or let go: it acts at
    // once, or, with a hold time, once held that long (actOnHeldButton).
    void pressButton(const keytable::Key& key, bool down);
    // The held button acts when its time has come (real time).
    void actOnHeldButton();
    // The real time the held button is due, or -1.
    std::int64_t heldButtonDue() const { return hold_.dueAt(); }
    // Let go of a held button without acting (the window lost the front).
    void releaseHeldButton() { hold_.release(); }
    // Minimised, the game goes on and keeps its time, silently.
    void setMinimised(bool minimised);
    // The sound as the settings and the window say, and the title.
    void updateSound();
    bool tallPixels() const { return tallPixels_; }
    bool sharpFill() const { return settings_.sharpFill; }
    bool soundOn() const { return soundOn_; }

    void toggleFullscreen();
    void toggleAspect();
    void toggleSound();
    void toggleFill();

private:
    gamepad::Hold hold_;
    const keytable::Key* heldKey_ = nullptr;
    Settings settings_;               // as remembered in the data directory
    bool soundOn_ = true;
    bool minimised_ = false;
    std::string dataSet_;             // for the title
    bool tallPixels_ = false;         // 4:3 aspect: each pixel 1.2 times taller
    bool aspectChangedInFullScreen_ = false;
};

}  // namespace desktop

// What the two window hosts (SDL2 on the desktops, Win32 on Windows) share:
// the keys of the key table acted on, the player's comforts (full screen, the
// 4:3 aspect, sound on and off, the sharp fill) with the settings that keep
// them, and the window's title. None of it ever reaches the game. A window
// host supplies the few things its window system does its own way.
#pragma once
#include <string>

#include "platform/hostcore.h"
#include "platform/hosts/desktop_settings.h"
#include "platform/key_table.h"

namespace desktop {

class WindowHost : public hostcore::HostCore {
public:
    using HostCore::HostCore;
    // The title names the data set.
    void dataSetChosen(const std::string& name) override;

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
    // What a key of the key table does: a key of the old machine goes to the
    // keyboard buffer or its trap, a host key to the window. A key held down
    // (repeat) repeats only the keys that type.
    void act(const keytable::Key& key, bool repeat);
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
    Settings settings_;               // as remembered in the data directory
    bool soundOn_ = true;
    bool minimised_ = false;
    std::string dataSet_;             // for the title
    bool tallPixels_ = false;         // 4:3 aspect: each pixel 1.2 times taller
    bool aspectChangedInFullScreen_ = false;
};

}  // namespace desktop

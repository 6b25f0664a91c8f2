// The window hosts' shared keys and comforts (see window_host.h).
#include "platform/hosts/window_host.h"

#include "platform/delivery.h"
#include "platform/machine.h"

namespace desktop {

void WindowHost::takeSettings(bool mute) {
    settings_ = loadSettings();
    // Muting changes only this run's soundOn_. The remembered settings_.sound stays as loaded, so
    // saving another setting later doesn't store the mute.
    soundOn_ = settings_.sound && !mute;
    setMarks(settings_.marks);
    setWatch(settings_.watch);
}

void WindowHost::hostFeature(keytable::Action feature) {
    switch (feature) {
    case keytable::Action::FullScreen: toggleFullscreen(); return;
    case keytable::Action::Aspect: toggleAspect(); return;
    case keytable::Action::Sound: toggleSound(); return;
    case keytable::Action::Fill: toggleFill(); return;
    case keytable::Action::Marks:
    case keytable::Action::Watch:
        HostCore::hostFeature(feature);
        // Read back after the core has acted, so that the new state is what gets saved.
        settings_.marks = marks();
        settings_.watch = watching();
        keepSettings(settings_);
        return;
    default: HostCore::hostFeature(feature); return;
    }
}

void WindowHost::pressButton(const keytable::Key& key, bool down) {
    if (!down) {
        // Rows are compared by address, so letting go of another button leaves the hold running.
        // heldKey_ keeps pointing at its row after the release, so the row must outlive the press.
        if (&key == heldKey_) hold_.release();
    } else if (key.heldMs > 0) {
        heldKey_ = &key;
        hold_.press(realNs(), key.heldMs);
    } else {
        deliverKey(key);
    }
}

void WindowHost::actOnHeldButton() {
    if (heldKey_ && hold_.due(realNs())) deliverKey(*heldKey_);
}

void WindowHost::toggleFullscreen() {
    const bool wasFull = fullscreen();
    setFullscreen(!wasFull);
    // Back in a window after F10 in full screen: the window takes the new shape.
    if (wasFull && aspectChangedInFullScreen_) fitWindowToAspect();
    // Cleared on entering full screen too, so each stay there starts its count afresh.
    aspectChangedInFullScreen_ = false;
    pictureChanged();
}

void WindowHost::toggleAspect() {
    tallPixels_ = !tallPixels_;
    pictureChanged();
    if (fullscreen()) {
        // Flipped rather than set: two changes in full screen cancel out, and the window is then
        // left at its size on return.
        aspectChangedInFullScreen_ = !aspectChangedInFullScreen_;
        return;
    }
    if (maximised()) return;
    fitWindowToAspect();
}

void WindowHost::toggleSound() {
    soundOn_ = !soundOn_;
    // After a muted start the first toggle turns the sound on and saves it as on.
    settings_.sound = soundOn_;
    updateSound();
    keepSettings(settings_);
}

void WindowHost::toggleFill() {
    settings_.sharpFill = !settings_.sharpFill;
    pictureChanged();
    keepSettings(settings_);
}

void WindowHost::setMinimised(bool minimised) {
    if (minimised == minimised_) return;
    minimised_ = minimised;
    updateSound();
}

// Heard only when sound is on and the window is not minimised; the title says when it is off.
void WindowHost::updateSound() {
    // Minimising silences the synth without touching soundOn_, so restoring the window brings back
    // the player's choice, and the title doesn't change meanwhile.
    const bool silent = !soundOn_ || minimised_;
    synth().setSilent(silent);
    soundChanged(silent);
    setTitle(windowTitle(soundOn_, dataSet_));
}

void WindowHost::dataSetChosen(const std::string& name) {
    dataSet_ = name;
    setTitle(windowTitle(soundOn_, dataSet_));
}

}  // namespace desktop

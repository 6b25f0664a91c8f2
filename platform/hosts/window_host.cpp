// The window hosts' shared keys and comforts (see window_host.h).
#include "platform/hosts/window_host.h"

#include "platform/machine.h"

namespace desktop {

void WindowHost::takeSettings(bool mute) {
    settings_ = loadSettings();
    soundOn_ = settings_.sound && !mute;
}

void WindowHost::act(const keytable::Key& key, bool repeat) {
    if (repeat && key.action != keytable::Action::Text) return;
    switch (key.action) {
    case keytable::Action::Text: pressKey(std::string(key.text)); break;
    case keytable::Action::Help: pressTrappedKey(KEY_HELP); break;
    case keytable::Action::Stop: pressTrappedKey(KEY_STOP); break;
    // The host's own keys never reach the game.
    case keytable::Action::FullScreen: toggleFullscreen(); break;
    case keytable::Action::Aspect: toggleAspect(); break;
    case keytable::Action::Sound: toggleSound(); break;
    case keytable::Action::Fill: toggleFill(); break;
    case keytable::Action::Hint: requestHint(); break;
    }
}

void WindowHost::toggleFullscreen() {
    const bool wasFull = fullscreen();
    setFullscreen(!wasFull);
    // Back in a window after F10 in full screen: the window takes the new shape.
    if (wasFull && aspectChangedInFullScreen_) fitWindowToAspect();
    aspectChangedInFullScreen_ = false;
    pictureChanged();
}

void WindowHost::toggleAspect() {
    tallPixels_ = !tallPixels_;
    pictureChanged();
    if (fullscreen()) {
        aspectChangedInFullScreen_ = !aspectChangedInFullScreen_;
        return;
    }
    if (maximised()) return;
    fitWindowToAspect();
}

void WindowHost::toggleSound() {
    soundOn_ = !soundOn_;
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

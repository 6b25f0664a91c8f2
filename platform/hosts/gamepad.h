// Game controllers as the old machine's keys: the buttons of the key table,
// the left stick as the cursor keys, and a button that acts only once held
// long enough (Start: Q after one second).
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/key_table.h"

namespace gamepad {

// The left stick: a push past PRESS in one direction gives that cursor key
// once; the stick must come back inside RELEASE before the next push counts,
// so resting near an edge does not repeat the key.
class Stick {
public:
    static constexpr int PRESS = keytable::STICK_PRESS;    // of 32767
    static constexpr int RELEASE = keytable::STICK_RELEASE;
    // The axes' values now (x to the right, y downwards); the cursor key of a
    // new push, or nullptr.
    const keytable::Key* move(int x, int y);

private:
    int x_ = 0, y_ = 0;
    bool pushed_ = false;
};

// A button that acts once held for heldMs: pressed at a time, released, and
// asked whether it is due now (true once per hold).
class Hold {
public:
    void press(std::int64_t nowNs, int heldMs) {
        since_ = nowNs;
        heldNs_ = static_cast<std::int64_t>(heldMs) * 1000000;
        down_ = true;
        fired_ = false;
    }
    void release() { down_ = false; }
    bool due(std::int64_t nowNs) {
        if (!down_ || fired_ || nowNs - since_ < heldNs_) return false;
        fired_ = true;
        return true;
    }
    // The time it becomes due, while held and not yet acted on; -1 otherwise.
    std::int64_t dueAt() const { return down_ && !fired_ ? since_ + heldNs_ : -1; }

private:
    std::int64_t since_ = 0, heldNs_ = 0;
    bool down_ = false, fired_ = false;
};

// The buttons of a controller read through XInput (the bits of its button
// word) by the SDL game controller names the key table gives them, so that
// every row of the table with a button works there as on the desktops.
struct XInputButton {
    std::uint16_t mask;
    std::string_view name;
};
std::span<const XInputButton> xinputButtons();

}  // namespace gamepad

// Game controllers as the old machine's keys (see gamepad.h).
#include "platform/hosts/gamepad.h"

#include <cstdlib>

namespace gamepad {

const keytable::Key* Stick::move(int x, int y) {
    x_ = x;
    y_ = y;
    const int ax = std::abs(x_), ay = std::abs(y_);
    if (pushed_) {
        if (ax < RELEASE && ay < RELEASE) pushed_ = false;
        return nullptr;
    }
    if (ax < PRESS && ay < PRESS) return nullptr;
    pushed_ = true;
    // The stronger axis decides.
    const char* token = ax >= ay ? (x_ > 0 ? "RIGHT" : "LEFT") : (y_ > 0 ? "DOWN" : "UP");
    return keytable::byToken(token);
}

// The bits as the XInput documentation numbers them (its Guide button is not
// reported to programs).
constexpr XInputButton XINPUT_BUTTONS[] = {
    {0x0001, "dpup"},          {0x0002, "dpdown"},       {0x0004, "dpleft"},        {0x0008, "dpright"},
    {0x0010, "start"},         {0x0020, "back"},         {0x0040, "leftstick"},     {0x0080, "rightstick"},
    {0x0100, "leftshoulder"},  {0x0200, "rightshoulder"}, {0x1000, "a"},            {0x2000, "b"},
    {0x4000, "x"},             {0x8000, "y"},
};

std::span<const XInputButton> xinputButtons() { return XINPUT_BUTTONS; }

}  // namespace gamepad

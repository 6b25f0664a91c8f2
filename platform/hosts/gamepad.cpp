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

}  // namespace gamepad

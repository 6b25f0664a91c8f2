// The one delivery of a key-table row (see delivery.h).
#include "platform/delivery.h"

#include <string>

#include "platform/host.h"
#include "platform/machine.h"

// Sorts a key by its action into typed text, the help or stop trap, or a host feature; of these,
// only text is delivered again while the key is held down.
void deliverKey(const keytable::Key& key, bool repeat) {
    switch (key.action) {
    case keytable::Action::Text: pressKey(std::string(key.text)); return;
    case keytable::Action::Help:
        if (!repeat) pressTrappedKey(KEY_HELP);
        return;
    case keytable::Action::Stop:
        if (!repeat) pressTrappedKey(KEY_STOP);
        return;
    default:
        if (!repeat) host().hostFeature(key.action);
        return;
    }
}

void deliverTyped(char c) {
    // Unsigned, so a byte of 0x80 or more fails the upper bound whether char is signed or not.
    const auto u = static_cast<unsigned char>(c);
    if (u > ' ' && u < 0x7F) pressKey(std::string(1, c));
}

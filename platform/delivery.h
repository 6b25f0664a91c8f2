// One road for every key of every host: the desktop's and Windows' keyboards
// and controllers, the page's keys and buttons and the runner's script all
// hand a row of the key table here. A key of the old machine goes to the
// keyboard buffer or its trap; a host feature goes to the host.
#pragma once
#include "platform/key_table.h"

// repeat: the key is held down and repeats; only the keys that type repeat.
void deliverKey(const keytable::Key& key, bool repeat = false);
// A character of a host's text input (a letter, a digit, a sign, as typed
// with Shift and the keyboard layout); anything but printable ASCII is no key
// of the old machine and is dropped.
void deliverTyped(char c);

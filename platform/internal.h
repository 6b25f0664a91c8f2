// What the platform's own files share, declared once. The machine
// (machine.cpp: check points, traps, keyboard, clock) lies at the bottom;
// the planes and the data files are above it and call down into it, never
// the other way: what the machine needs of them it holds itself (the text
// cursor a trap handler must find as it left it; whether a write is under
// way), and the reset of a whole fresh machine is above them all (reset.cpp).
#pragma once
#include <cstdint>

// ---- machine.cpp ----
// The text cursor and colour: the text plane's, kept here so that a trap
// handler leaves them as it found them.
struct TextCursor {
    int row = 1;
    int column = 1;
    int colour = 7;
};
TextCursor& textCursor();
// A file open for writing holds back the end of the program (STOP, a
// close) until it is closed.
void holdEndWhileWriting(bool writing);
void resetMachineState();

// ---- graphics.cpp ----
void resetGraphics();
void clearPixels();
const std::uint8_t* graphicsPlane();

// ---- text.cpp ----
void resetText();

// ---- datafiles.cpp ----
void resetDataFiles();

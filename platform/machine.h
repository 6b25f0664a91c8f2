// The machine's state as the hosts see it: planes, keyboard, clock, tones.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// One cell of the text plane. code 0: empty; below 0x100: a one-byte
// character; otherwise the JIS X 0208 code of a full-width character, whose
// right column is a cell of its own with rightHalf set.
struct TextCell {
    std::uint16_t code = 0;
    std::uint8_t colour = 7;
    bool rightHalf = false;
};

// Thrown to unwind to main: the program ends with this status.
struct ProgramEnd {
    int status = 0;
};
// Thrown at a check point after the window was closed once the game is
// running: main saves as the Q key does, then ends.
struct CloseRequest {};

constexpr std::size_t KEY_BUFFER_SIZE = 16;

// ---- for hosts ----
void pressKey(const std::string& text);  // into the keyboard buffer, dropped when full
void pressTrappedKey(TrappedKey key);    // acted on at the next check point
void requestClose();                     // the window was closed
// The player's session ends (Windows logs off or shuts down): what a close
// keeps is kept now, before this returns, since the system may end the
// program at any moment after; the program then ends at its next check point.
void keepBeforeTheEnd();
// What keeps it: the game hands over its own way at the start.
using CloseKeeper = void (*)();
void setCloseKeeper(CloseKeeper keeper);
bool keyPending();
// Every press of a key of the game so far (trapped ones too): a host knows by
// it that the position may have changed.
std::uint64_t keysPressed();
bool trapsArmed();                       // true once the game has armed its traps
std::int64_t virtualNowNs();
void advanceVirtualTime(std::int64_t ns);
void setClockStart(std::int64_t localEpochSeconds);  // time of day at virtual time 0
// The time of day, the dates of new bests and the random seed come from the
// system's clock (local time, to the nanosecond) instead of the virtual one:
// a process stopped or a machine suspended does not make them late.
void useWallClock();

// The screen as shown: 640 x 400 pixels of 0xRRGGBB.
void composeFrame(std::vector<std::uint32_t>& pixels);
// Changes whenever a plane or the palette changes.
std::uint64_t screenGeneration();
const std::array<std::array<TextCell, TEXT_COLUMNS + 1>, TEXT_ROWS + 1>& textPlane();
// 25 lines of UTF-8; and 25 lines of colour digits ('.' for a blank cell).
std::string textPlaneUtf8();
std::string textPlaneColours();
int pixelAttribute(int x, int y);       // no check point, no cost
std::uint16_t paletteColour(int attribute);

// ---- inside the platform ----
void checkPoint();
void charge(std::int64_t ns);          // advance time by a service's cost
void waitUntil(std::int64_t ns);       // let virtual time pass, passing check points
void markScreenChanged();
void resetMachine();                   // for tests: a fresh machine

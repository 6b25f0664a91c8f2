// What each service costs on the old machine, in virtual nanoseconds: the one
// table that sets the game's pace. Calibrated so that one pass of the key-wait
// loop takes 0.5 ms (the first idle picture after 16 s), a move's slide about a
// quarter of a second, the stage-clear enlargement about a second and a full
// board redraw about a fifth of a second.
#pragma once
#include <cstdint>

namespace cost {
constexpr std::int64_t US = 1000;
constexpr std::int64_t MS = 1000 * US;

constexpr std::int64_t KEY_POLL = 500 * US;          // readKey: one pass of the key-wait loop
constexpr std::int64_t KEY_WAIT_STEP = 1 * MS;       // waitKey / sleepOrKey, per look at the keyboard
constexpr std::int64_t TEXT_CHARACTER = 100 * US;    // one character written to the text plane
constexpr std::int64_t TEXT_SETTING = 10 * US;       // setTextColour, locateText
constexpr std::int64_t DRAW_CALL = 400 * US;         // the start of any drawing call
constexpr std::int64_t DRAW_PIXEL_NS = 400;          // per pixel filled or drawn
constexpr std::int64_t FLOOD_PIXEL_NS = 200;         // per pixel of a flood fill
constexpr std::int64_t READ_PIXEL = 150 * US;
constexpr std::int64_t CAPTURE_PIXEL_NS = 1000;
constexpr std::int64_t PUT_PIXEL_NS = 2000;          // 50 x 50 put: 5 ms, a slide's 48 puts: 0.24 s
constexpr std::int64_t PALETTE = 10 * US;
constexpr std::int64_t TONE_CALL = 50 * US;
constexpr std::int64_t TONE_LEAD = 500 * US;         // playTone returns this long before the earlier tone ends
constexpr std::int64_t BELL_LENGTH = 80 * MS;
constexpr double BELL_FREQUENCY = 2000;
constexpr std::int64_t COUNTING_STEP = 10 * US;      // one step of an empty counting loop
constexpr std::int64_t FILE_OPERATION = 2 * MS;      // opening, reading or writing a data file
constexpr std::int64_t WAIT_SLICE = 1 * MS;          // the longest step of any wait
constexpr std::int64_t OTHER = 10 * US;              // clock reads, random numbers, traps
}  // namespace cost

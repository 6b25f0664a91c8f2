// The Windows host's own rules: the window's size (the whole scale it opens at on a work area with the
// window system's frame around it, and its size across F10 (the picture's
// 4:3 shape on and off), which must come back to what the player had; and
// the controller's buttons as XInput gives them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/hosts/gamepad.h"
#include "platform/hosts/view.h"
#include "platform/key_table.h"

namespace {

using view::Size;

struct ScaleCase {
    std::string name;
    Size work;
    Size frame;
    bool tall;
    int most;
    int scale;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

// Frames: Wine's (4 px borders, a 19 px caption), Windows 10 at 100 % (the
// invisible resize borders included) and at 150 %, and the title bar the
// SDL host allows for.
const Size WINE{8, 27}, WINDOWS{16, 39}, WINDOWS_150{22, 53}, SDL_TITLE{0, 32};

class FittingScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(FittingScale, LargestWholeScaleWhoseWindowFits) {
    const ScaleCase& c = GetParam();
    EXPECT_EQ(view::fittingScale(c.work, c.frame, c.tall, c.most), c.scale);
    // Whatever the answer, the window at that scale fits unless it is 1x.
    const int s = view::fittingScale(c.work, c.frame, c.tall, c.most);
    if (s > 1) {
        EXPECT_LE(640 * s + c.frame.w, c.work.w);
        EXPECT_LE(view::pictureHeight(c.tall) * s + c.frame.h, c.work.h);
    }
}

constexpr int ANY = 1 << 20;

INSTANTIATE_TEST_SUITE_P(
    WorkAreas, FittingScale,
    ::testing::Values(
        // 2x would be 1288 px wide with its borders: 1x.
        ScaleCase{"Screen1280x1024", {1280, 1024}, WINE, false, ANY, 1},
        // 2x would be taller than the screen.
        ScaleCase{"Screen1366x768", {1366, 768}, WINE, false, ANY, 1},
        ScaleCase{"Screen1366x768WithTaskbar", {1366, 728}, WINDOWS, false, ANY, 1},
        ScaleCase{"Screen1280x720", {1280, 720}, WINE, false, ANY, 1},
        ScaleCase{"Screen1280x800Sdl", {1280, 800}, SDL_TITLE, false, ANY, 1},
        ScaleCase{"Screen1920x1080WithTaskbar", {1920, 1040}, WINDOWS, false, ANY, 2},
        ScaleCase{"Screen1920x1080At150Percent", {1920, 1032}, WINDOWS_150, false, ANY, 2},
        ScaleCase{"Screen1920x1200", {1920, 1200}, WINDOWS, false, ANY, 2},
        ScaleCase{"Screen2560x1440WithTaskbar", {2560, 1392}, WINDOWS, false, ANY, 3},
        ScaleCase{"Screen3840x2160WithTaskbar", {3840, 2112}, WINDOWS, false, ANY, 5},
        // Exactly the window's size fits; one pixel less in either direction does not.
        ScaleCase{"ExactlyFits", {1296, 839}, WINDOWS, false, ANY, 2},
        ScaleCase{"OnePixelTooNarrow", {1295, 839}, WINDOWS, false, ANY, 1},
        ScaleCase{"OnePixelTooLow", {1296, 838}, WINDOWS, false, ANY, 1},
        // Smaller than the picture at 1x: still 1x, never less.
        ScaleCase{"SmallerThanOneTimes", {800, 480}, WINDOWS, false, ANY, 1},
        ScaleCase{"NoRoomAtAll", {0, 0}, WINDOWS, false, ANY, 1},
        // The 4:3 picture is 480 high.
        ScaleCase{"TallPixels1920x1080", {1920, 1040}, WINDOWS, true, ANY, 2},
        ScaleCase{"TallPixels1600x900", {1600, 900}, WINDOWS, true, ANY, 1},
        ScaleCase{"PlainPixels1600x900", {1600, 900}, WINDOWS, false, ANY, 2},
        // Never above the scale asked for, even with room for more.
        ScaleCase{"AtMostTheScaleAsked", {3840, 2112}, WINDOWS, false, 2, 2},
        ScaleCase{"AtMostOneWithRoom", {3840, 2112}, WINDOWS, true, 1, 1}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

// A sequence of F10 presses (and the player's own resizing between them),
// each the window's client size afterwards.
struct Step {
    Size playerSets;  // {0, 0}: the player leaves the window as it is
    Size expected;    // after F10
};

struct ReshapeCase {
    std::string name;
    Size work;
    Size opened;
    std::vector<Step> steps;
};
void PrintTo(const ReshapeCase& c, std::ostream* os) { *os << c.name; }

class WindowSizeAcrossF10 : public ::testing::TestWithParam<ReshapeCase> {};

TEST_P(WindowSizeAcrossF10, ComesBackToTheSizeItHad) {
    const ReshapeCase& c = GetParam();
    view::WindowSize size;
    size.opened(c.opened);
    Size client = c.opened;
    bool tall = false;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        if (c.steps[i].playerSets.w > 0) client = c.steps[i].playerSets;
        tall = !tall;
        client = size.reshaped(client, tall, c.work, WINDOWS);
        EXPECT_EQ(client.w, c.steps[i].expected.w) << "F10 number " << i + 1;
        EXPECT_EQ(client.h, c.steps[i].expected.h) << "F10 number " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presses, WindowSizeAcrossF10,
    ::testing::Values(
        // Room for the 4:3 picture at 2x: it keeps the scale, and back.
        ReshapeCase{"RoomForBothShapes", {1920, 1040}, {1280, 800},
                    {{{}, {1280, 960}}, {{}, {1280, 800}}, {{}, {1280, 960}}, {{}, {1280, 800}}}},
        // No room for the 4:3 picture at 2x: it shrinks to 1x, then the
        // window comes back to 2x, not to 1x of the narrow window.
        ReshapeCase{"ShrunkForLackOfRoom", {1600, 900}, {1280, 800},
                    {{{}, {640, 480}}, {{}, {1280, 800}}, {{}, {640, 480}}, {{}, {1280, 800}}}},
        // At 1x on a small screen it stays 1x.
        ReshapeCase{"OneTimesStaysOneTimes", {1366, 728}, {640, 400}, {{{}, {640, 480}}, {{}, {640, 400}}}},
        // A size of the player's own, no whole scale: the 4:3 picture at the
        // scale it was shown at, then that size again.
        ReshapeCase{"PlayersOwnSize", {2560, 1392}, {1280, 800},
                    {{{1500, 950}, {1280, 960}}, {{}, {1500, 950}}, {{}, {1280, 960}}, {{}, {1500, 950}}}},
        // Resized by the player while the picture was 4:3: that size is the
        // one the 4:3 picture comes back to.
        ReshapeCase{"ResizedWhileTall", {1920, 1040}, {1280, 800},
                    {{{}, {1280, 960}}, {{1900, 1000}, {1280, 800}}, {{}, {1900, 1000}}}},
        // A player's size larger than the 4:3 picture can have: the largest
        // scale that fits, then the player's size again.
        ReshapeCase{"PlayersSizeAtThreeTimes", {3840, 2112}, {1280, 800},
                    {{{1920, 1200}, {1920, 1440}}, {{}, {1920, 1200}}}},
        ReshapeCase{"PlayersSizeShrunkForTheTallPicture", {2560, 1392}, {1280, 800},
                    {{{1920, 1200}, {1280, 960}}, {{}, {1920, 1200}}}}),
    [](const ::testing::TestParamInfo<ReshapeCase>& info) { return info.param.name; });

// Every button of the key table, and those the desktop's controllers have
// beside (a row may take one later), is an XInput button, once, with a bit
// of its own: the Windows host maps buttons by these names only.
TEST(XInputButtons, EveryButtonOfTheKeyTableHasABitOfItsOwn) {
    std::vector<std::string> wanted;
    for (const keytable::Key& k : keytable::keys())
        if (!k.controller.empty()) wanted.emplace_back(k.controller);
    for (const char* more : {"leftshoulder", "rightshoulder", "leftstick", "rightstick"}) wanted.emplace_back(more);
    for (const std::string& name : wanted) {
        int found = 0;
        for (const gamepad::XInputButton& b : gamepad::xinputButtons())
            if (b.name == name) ++found;
        EXPECT_EQ(found, 1) << name;
    }
    unsigned seen = 0;
    for (const gamepad::XInputButton& b : gamepad::xinputButtons()) {
        EXPECT_EQ(b.mask & (b.mask - 1), 0) << b.name << ": one bit";
        EXPECT_EQ(seen & b.mask, 0u) << b.name << ": a bit of its own";
        seen |= b.mask;
        if (b.name.starts_with("dp")) {
            EXPECT_NE(keytable::byController(b.name), nullptr) << b.name << ": the D-pad gives the cursor keys";
        }
    }
}

}  // namespace

// The desktop window's comforts that have rules of their own: where the
// picture goes and the sharp fill's pixels, the settings file, and the game
// controller's stick and held button.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/hosts/desktop_settings.h"
#include "platform/hosts/gamepad.h"
#include "platform/platform.h"
#include "platform/hosts/view.h"
#include "tests/support/scratch_dir.h"

namespace {

TEST(View, WholeMultiplesAndFill) {
    const struct {
        int width, height;
        bool tall, fill;
        view::Rect want;
    } cases[] = {
        {1000, 700, false, false, {180, 150, 640, 400}},   // only 1x fits whole
        {1000, 700, false, true, {0, 37, 1000, 625}},      // the fill takes the width
        {1920, 1080, false, false, {320, 140, 1280, 800}},
        {1920, 1080, false, true, {96, 0, 1728, 1080}},    // the height limits it
        {1920, 1080, true, false, {320, 60, 1280, 960}},
        {1920, 1080, true, true, {240, 0, 1440, 1080}},    // 4:3
        {640, 400, false, true, {0, 0, 640, 400}},
        {320, 200, false, false, {0, 0, 320, 200}},        // below 1x it shrinks
    };
    for (const auto& c : cases) {
        const view::Rect r = view::place(c.width, c.height, c.tall, c.fill);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{c.want.x, c.want.y, c.want.w, c.want.h}))
            << c.width << "x" << c.height << " tall " << c.tall << " fill " << c.fill;
    }
}

// A colour of its own for each game pixel, such that no blend of two or four
// neighbours is the colour of any pixel: green is low on the white squares of
// a checkerboard and high on the black ones, so a blend lands between.
std::uint32_t colourOf(int x, int y) {
    const int green = ((x + y) & 1 ? 192 : 0) | x >> 8 | (y >> 8) << 2;
    return static_cast<std::uint32_t>((x & 0xFF) << 16 | green << 8 | (y & 0xFF));
}

// Every game pixel, scaled by the sharp fill, keeps a block of at least
// floor(scale) x floor(scale) screen pixels of its own colour, and nothing
// else anywhere has that colour; the blended pixels lie between the blocks.
TEST(View, SharpFillKeepsEveryPixelABlockOfItsOwn) {
    std::vector<std::uint32_t> frame(SCREEN_WIDTH * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            frame[y * SCREEN_WIDTH + x] = colourOf(x, y);
    const struct {
        int width, height;
        bool tall;
    } windows[] = {{1000, 700, false}, {1920, 1080, false}, {1920, 1080, true}, {1366, 768, false}, {1000, 700, true}};
    view::SharpScaler scaler;
    for (const auto& w : windows) {
        const view::Rect r = view::place(w.width, w.height, w.tall, true);
        if (w.width == 1000 && !w.tall) {
            EXPECT_EQ(r.w, 1000);  // it fills the width
        }
        std::vector<std::uint32_t> out;
        scaler.scale(frame, r.w, r.h, out);
        ASSERT_EQ(out.size(), static_cast<std::size_t>(r.w) * r.h);
        const int wholeX = r.w / SCREEN_WIDTH, wholeY = r.h / SCREEN_HEIGHT;
        // The bounding box of each colour, and how many pixels have it.
        struct Box {
            int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
        };
        std::vector<Box> boxes(frame.size());
        std::vector<int> ofColour(1 << 24, -1);
        for (std::size_t i = 0; i < frame.size(); ++i) ofColour[frame[i]] = static_cast<int>(i);
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) {
                const int g = ofColour[out[static_cast<std::size_t>(y) * r.w + x]];
                if (g < 0) continue;  // a blend
                Box& b = boxes[g];
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
                ++b.count;
            }
        int bad = 0;
        for (std::size_t g = 0; g < boxes.size() && bad < 5; ++g) {
            const Box& b = boxes[g];
            const int bw = b.x1 - b.x0 + 1, bh = b.y1 - b.y0 + 1;
            if (b.count == 0 || bw < wholeX || bh < wholeY || b.count != bw * bh) {
                ++bad;
                ADD_FAILURE() << w.width << "x" << w.height << " tall " << w.tall << ": game pixel (" << g % SCREEN_WIDTH
                              << ", " << g / SCREEN_WIDTH << ") shows as " << b.count << " pixels in a box of " << bw
                              << "x" << bh << ", at least " << wholeX << "x" << wholeY << " wanted";
            }
        }
    }
}

TEST(View, SharpAxisSpreadsTheExtraPixels) {
    const view::AxisMap m = view::sharpAxis(640, 1000);
    ASSERT_EQ(m.index.size(), 1000u);
    int blends = 0, longestPure = 0, run = 0;
    for (std::size_t i = 0; i < m.index.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(m.index[i], m.index[i - 1]);
        }
        if (m.next[i]) {
            ++blends;
            run = 0;
        } else {
            longestPure = std::max(longestPure, ++run);
        }
    }
    EXPECT_EQ(blends, 360);
    EXPECT_LE(longestPure, 3);  // evenly spread: never more than two pure pixels of one and one of the next
}

TEST(DesktopSettings, ReadWhatWasWrittenAndPassOverDamage) {
    for (int bits = 0; bits < 16; ++bits) {
        const desktop::Settings s{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
        const desktop::Settings back = desktop::parseSettings(desktop::formatSettings(s));
        EXPECT_EQ(back.sound, s.sound) << bits;
        EXPECT_EQ(back.sharpFill, s.sharpFill) << bits;
        EXPECT_EQ(back.marks, s.marks) << bits;
        EXPECT_EQ(back.watch, s.watch) << bits;
    }
    const struct {
        const char* text;
        bool sound, fill, marks, watch;
    } cases[] = {
        {"", true, false, false, false},
        {"sound=off\r\nfill=sharp\r\n", false, true, false, false},
        {"  sound = off  \n# fill=sharp\n", false, false, false, false},
        {"sound=maybe\nfill=\nvolume=3\n=\ngarbage\n", true, false, false, false},
        {"fill=sharp", true, true, false, false},  // no line end
        {"sound=off\nsound=on\n", true, false, false, false},
        {"marks=on\nwatch=on\n", true, false, true, true},
        {"marks=yes\nwatch=sharp\nmarks = on\n", true, false, true, false},
    };
    for (const auto& c : cases) {
        const desktop::Settings s = desktop::parseSettings(c.text);
        EXPECT_EQ(s.sound, c.sound) << c.text;
        EXPECT_EQ(s.sharpFill, c.fill) << c.text;
        EXPECT_EQ(s.marks, c.marks) << c.text;
        EXPECT_EQ(s.watch, c.watch) << c.text;
    }
}

TEST(DesktopSettings, SavedSafely) {
    ScratchDirectory dir("nemotas-settings");
    const std::string path = dir.path().string();
    const std::string name = path + "/" + desktop::SETTINGS_FILE;
    std::string error;
    ASSERT_TRUE(desktop::saveSettings({false, true}, error, name)) << error;
    const desktop::Settings s = desktop::loadSettings(name);
    EXPECT_FALSE(s.sound);
    EXPECT_TRUE(s.sharpFill);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(path)) {
        ++files;
        EXPECT_EQ(e.path().filename(), desktop::SETTINGS_FILE);  // no temporary file left
    }
    EXPECT_EQ(files, 1);
    // A directory it cannot write keeps the old file and says why.
    if (::geteuid() != 0) {
        ::chmod(path.c_str(), 0555);
        EXPECT_FALSE(desktop::saveSettings({true, false}, error, name));
        EXPECT_FALSE(error.empty());
        ::chmod(path.c_str(), 0755);
        EXPECT_FALSE(desktop::loadSettings(name).sound);
    }
    // A missing file gives the defaults.
    const desktop::Settings none = desktop::loadSettings(path + "/missing.txt");
    EXPECT_TRUE(none.sound);
    EXPECT_FALSE(none.sharpFill);
}

TEST(WindowTitle, NamesTheDataSetAndTheSound) {
    const struct {
        bool soundOn;
        const char* dataSet;
        const char* title;
    } cases[] = {{true, "", "nemotas"},
                 {false, "", "nemotas (sound off)"},
                 {true, "B", "nemotas - data set B"},
                 {false, "7", "nemotas - data set 7 (sound off)"}};
    for (const auto& c : cases) EXPECT_EQ(desktop::windowTitle(c.soundOn, c.dataSet), c.title);
}

// A settings file is a few lines: one far longer, or a device in its place,
// gives the defaults at once, without reading it whole.
TEST(Settings, ALongFileOrADeviceGivesTheDefaults) {
    ScratchDirectory dir("nemotas-settings-long");
    const std::string path = dir.path().string();
    const std::string longFile = path + "/long.txt";
    std::ofstream(longFile) << "sound=off\n" << std::string(desktop::SETTINGS_READ_LIMIT, '#') << "\nfill=sharp\n";
    const std::string device = path + "/device.txt";
    ASSERT_EQ(::symlink("/dev/zero", device.c_str()), 0);
    for (const std::string& name : {longFile, device}) {
        SCOPED_TRACE(name);
        const desktop::Settings s = desktop::loadSettings(name);
        EXPECT_TRUE(s.sound);
        EXPECT_FALSE(s.sharpFill);
    }
}

TEST(Gamepad, StickGivesOneCursorKeyPerPush) {
    gamepad::Stick stick;
    auto token = [](const keytable::Key* k) { return k ? std::string(k->token) : std::string("-"); };
    const struct {
        int x, y;
        const char* want;
    } steps[] = {
        {0, 0, "-"},         {30000, 2000, "RIGHT"}, {32000, 0, "-"},      // held: no repeat
        {15000, 0, "-"},     {25000, 0, "-"},        // not back inside the release zone yet
        {0, 0, "-"},         {-1000, -26000, "UP"},  {0, 0, "-"},
        {-21000, 20000, "LEFT"}, {0, 0, "-"},        {100, 32767, "DOWN"},
    };
    for (const auto& s : steps) EXPECT_EQ(token(stick.move(s.x, s.y)), s.want) << s.x << "," << s.y;
}

TEST(Gamepad, HeldButtonActsOnceAfterItsTime) {
    const keytable::Key* start = keytable::byController("start");
    ASSERT_NE(start, nullptr);
    gamepad::Hold hold;
    const std::int64_t MS = 1000000;
    EXPECT_FALSE(hold.due(0));
    hold.press(0, start->heldMs);
    EXPECT_EQ(hold.dueAt(), 1000 * MS);
    EXPECT_FALSE(hold.due(999 * MS));
    EXPECT_TRUE(hold.due(1000 * MS));
    EXPECT_FALSE(hold.due(5000 * MS));  // once per hold
    hold.release();
    hold.press(6000 * MS, start->heldMs);
    hold.release();                     // let go too soon: nothing
    EXPECT_FALSE(hold.due(8000 * MS));
    EXPECT_EQ(hold.dueAt(), -1);
}

}  // namespace

// A move's slide, looked at between every two steps of the game: each put
// carries the captured picture (the piece box with its gap) two pixels
// further, exactly as captured, and nothing outside the two swept areas
// changes on the way.
#include <gtest/gtest.h>

#include <vector>

#include "flow/flow.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "screen/geometry.h"
#include "screen/screen.h"
#include "screen/sprites.h"
#include "tests/support/fresh_game.h"
#include "tests/support/case_name.h"

namespace {

using Plane = std::vector<std::uint8_t>;

Plane plane() {
    Plane p(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            p[static_cast<std::size_t>(y) * SCREEN_WIDTH + x] = static_cast<std::uint8_t>(pixelAttribute(x, y));
    return p;
}

int at(const Plane& p, int x, int y) { return p[static_cast<std::size_t>(y) * SCREEN_WIDTH + x]; }

// Every check point sees the planes as the steps before it left them.
class Recorder : public Host {
public:
    void checkPoint() override { planes.push_back(plane()); }
    std::vector<Plane> planes;
};

bool inside(const Rect& r, int x, int y) { return x >= r.x && x <= r.x + r.dx && y >= r.y && y <= r.y + r.dy; }

// The area a slide sweeps from one cell to the next.
Rect swept(Cell from, Cell to) {
    const Rect a = slideArea(from);
    const Rect b = slideArea(to);
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x, b.x) - x + a.dx, std::max(a.y, b.y) - y + a.dy};
}

// Whether the area r of `before`, moved by (dx, dy), stands in `after`.
bool carried(const Plane& before, const Plane& after, const Rect& r, int dx, int dy) {
    for (int y = r.y; y <= r.y + r.dy; ++y)
        for (int x = r.x; x <= r.x + r.dx; ++x)
            if (at(after, x + dx, y + dy) != at(before, x, y)) return false;
    return true;
}

// The cell a slide leaves shows the gap around the box, laid down strip by
// strip by the trailing margin of each put: the pixel t steps along the way
// is the captured one t mod 2 steps along it.
bool trailIsTheGap(const Plane& before, const Plane& after, const Rect& r, Step step) {
    if (step.dx == 0 && step.dy == 0) return true;
    for (int t = 0; t < CELL_PITCH; ++t)
        for (int u = 0; u <= (step.dx != 0 ? r.dy : r.dx); ++u) {
            const int x0 = step.dx != 0 ? r.x + (step.dx > 0 ? 0 : r.dx) : r.x + u;
            const int y0 = step.dy != 0 ? r.y + (step.dy > 0 ? 0 : r.dy) : r.y + u;
            const int x = x0 + t * step.dx, y = y0 + t * step.dy;
            if (at(after, x, y) != at(before, x0 + (t % 2) * step.dx, y0 + (t % 2) * step.dy)) return false;
        }
    return true;
}

struct SlideCase {
    const char* what;
    int stageCodes[24];  // goals then pieces
    std::string key;
    Cell controlledTo, partnerTo;
};

void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.what; }

class Slide : public testing::TestWithParam<SlideCase> {};

TEST_P(Slide, CarriesTheCapturedPicturesWithoutATrace) {
    const SlideCase& c = GetParam();
    freshGameState();
    for (std::size_t k = 0; k < spriteBank.size(); ++k) {
        spriteBank[k].width = 40;
        spriteBank[k].height = 40;
        spriteBank[k].data.assign(800, static_cast<std::uint8_t>(0x93 + 17 * k));
    }
    for (int k = 0; k < 24; ++k) game.stageTable.codes[1][1 + k] = static_cast<std::int16_t>(c.stageCodes[k]);
    game.stageTable.codes[1][25] = 33;  // an obstacle picture beside the way
    drawFixedScreen();
    setUpStage("1");
    showNewBoard();
    const Cell from1 = game.puzzle.piecePos[1][1];
    const Cell from2 = game.puzzle.piecePos[1][2];
    const Plane before = plane();

    Recorder recorder;
    setHost(&recorder);
    dispatchKey(c.key);
    setHost(nullptr);
    recorder.planes.push_back(plane());
    ASSERT_EQ(game.puzzle.piecePos[1][1], c.controlledTo);
    ASSERT_EQ(game.puzzle.piecePos[1][2], c.partnerTo);

    const Rect sweep1 = swept(from1, c.controlledTo);
    const Rect sweep2 = swept(from2, c.partnerTo);
    const Rect area1 = slideArea(from1);
    const Rect area2 = slideArea(from2);
    const Step s1{c.controlledTo.x - from1.x, c.controlledTo.y - from1.y};
    const Step s2{c.partnerTo.x - from2.x, c.partnerTo.y - from2.y};
    // Below the status rows, where the count is shown after the slide.
    for (std::size_t k = 0; k < recorder.planes.size(); ++k) {
        const Plane& p = recorder.planes[k];
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < 400; ++x)
                if (!inside(sweep1, x, y) && !inside(sweep2, x, y) && at(p, x, y) != at(before, x, y))
                    FAIL() << "pixel (" << x << ", " << y << ") changed outside the slide at check point " << k;
    }
    // Every step of the slide is seen once with both pictures exactly where
    // the step puts them: the first put of a step carries the controlled
    // piece, the second its partner.
    std::size_t from = 0;
    for (int s = SLIDE_STEP; s <= CELL_PITCH; s += SLIDE_STEP) {
        bool seen = false;
        for (std::size_t k = from; k < recorder.planes.size() && !seen; ++k) {
            if (carried(before, recorder.planes[k], area1, s * s1.dx, s * s1.dy) &&
                carried(before, recorder.planes[k], area2, s * s2.dx, s * s2.dy)) {
                seen = true;
                from = k + 1;
            }
        }
        ASSERT_TRUE(seen) << "step " << s << " never shows the captured pictures in place";
    }
    // At the end each picture stands on its new cell, character and all.
    EXPECT_TRUE(carried(before, recorder.planes.back(), area1, CELL_PITCH * s1.dx, CELL_PITCH * s1.dy));
    EXPECT_TRUE(carried(before, recorder.planes.back(), area2, CELL_PITCH * s2.dx, CELL_PITCH * s2.dy));
    EXPECT_TRUE(trailIsTheGap(before, recorder.planes.back(), area1, s1));
    EXPECT_TRUE(trailIsTheGap(before, recorder.planes.back(), area2, s2));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, Slide,
    testing::Values(
        SlideCase{"both slide, apart", {11, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 34, 66, 18, 28, 38, 48, 58, 68, 78, 88, 17, 27},
                  std::string("\0M", 2), {4, 4}, {5, 6}},
        SlideCase{"upwards, partner downwards", {11, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 55, 22, 18, 28, 38, 48, 58, 68, 78, 88, 17, 27},
                  std::string("\0H", 2), {5, 4}, {2, 3}},
        SlideCase{"partner held by the wall", {11, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 44, 81, 18, 28, 38, 48, 58, 68, 78, 87, 17, 27},
                  std::string("\0K", 2), {3, 4}, {8, 1}}),
    NamedByWhat());

}  // namespace

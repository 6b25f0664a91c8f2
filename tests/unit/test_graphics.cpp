// The graphics plane: rectangles and lines, flood fill, capture and put, clipping,
// the bitmap layout, the palette as the compositor shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"

namespace {

// Each test starts on an opened game screen with every pixel at attribute 0 and the initial
// palette, so tests use absolute coordinates and counts without allowing for earlier drawing.
class Graphics : public ::testing::Test {
protected:
    void SetUp() override {
        resetMachine();
        openGameScreen();
        clearScreen();
    }
};

using Plane = std::vector<std::uint8_t>;

// Pixel (x, y) lands at index y * SCREEN_WIDTH + x, so (300, 200) is at 200 * 640 + 300 = 128300.
// Tests index the result this way, or compare two whole planes to show that nothing changed
// anywhere.
Plane snapshot() {
    Plane p(SCREEN_WIDTH * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) p[y * SCREEN_WIDTH + x] = static_cast<std::uint8_t>(pixelAttribute(x, y));
    return p;
}

// Counts over the whole screen, so a test that probes only a few pixels still notices stray ones
// far from the shape.
int countOf(int attribute) {
    int n = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) n += pixelAttribute(x, y) == attribute;
    return n;
}

// A small picture with every attribute 0..15 and no symmetry: attribute (3x + 5y + x*y) % 16.
Bitmap patternBitmap(int width, int height) {
    Bitmap b;
    b.width = static_cast<std::uint16_t>(width);
    b.height = static_cast<std::uint16_t>(height);
    // Four strips of stride() bytes for each row, all zero. The stride follows from the width, so
    // the width has to be set before this line.
    b.data.assign(static_cast<std::size_t>(height) * 4 * b.stride(), 0);
    // The x*y term makes the rows differ by more than a shift, so a swapped or displaced copy
    // shows up. For example (2, 3) gives 6 + 15 + 6 = 27, which is attribute 11.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.setAttribute(x, y, (3 * x + 5 * y + x * y) % 16);
    return b;
}

// Some drawing to put pictures over.
void drawBackground() {
    fillBox(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 1);
    // Parallel slanted lines in attributes 2 to 13 over a ground of 1. From i = 28 on, the far end
    // lies past the right edge (448 + 200 = 648), so this drawing also relies on lines being
    // clipped.
    for (int i = 0; i < 40; ++i) drawLine(i * 16, 0, 200, 399, 2 + i % 12);
}

// ---- rectangles and lines -----------------------------------------------------------

struct Rect {
    // dx and dy are offsets from the first corner to the second, and both corners belong to the
    // shape: a dx of 30 spans 31 columns.
    int x, y, dx, dy;
};
// The first four all describe (10, 20)-(40, 35). Every entry keeps at least one pixel clear of the
// screen edges, because the tests look at the neighbours just outside.
const Rect RECTS[] = {
    {10, 20, 30, 15},   // second corner right and below
    {40, 35, -30, -15}, // the same rectangle from its other corner
    {40, 20, -30, 15},
    {10, 35, 30, -15},
    {100, 100, 0, 0},   // one pixel
    {100, 100, 7, 0},   // one row
    {100, 100, 0, -7},  // one column
};

TEST_F(Graphics, FillBoxCoversBothCornersWhicheverWayTheSecondPoints) {
    for (const Rect& r : RECTS) {
        clearScreen();
        fillBox(r.x, r.y, r.dx, r.dy, 6);
        const int x0 = std::min(r.x, r.x + r.dx), x1 = std::max(r.x, r.x + r.dx);
        const int y0 = std::min(r.y, r.y + r.dy), y1 = std::max(r.y, r.y + r.dy);
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.dx << "," << r.dy);
        // The area includes both corners: the first four entries give 31 * 16 = 496 pixels, the
        // single pixel gives 1.
        EXPECT_EQ(countOf(6), (x1 - x0 + 1) * (y1 - y0 + 1));
        EXPECT_EQ(pixelAttribute(r.x, r.y), 6);
        EXPECT_EQ(pixelAttribute(r.x + r.dx, r.y + r.dy), 6);
        // One probe beyond each side. Together with the exact count they catch a box of the right
        // size that sits one pixel off.
        EXPECT_EQ(pixelAttribute(x0 - 1, y0), 0);
        EXPECT_EQ(pixelAttribute(x1 + 1, y1), 0);
        EXPECT_EQ(pixelAttribute(x0, y0 - 1), 0);
        EXPECT_EQ(pixelAttribute(x1, y1 + 1), 0);
    }
}

TEST_F(Graphics, DrawBoxIsTheOutlineOfTheSameRectangle) {
    for (const Rect& r : RECTS) {
        clearScreen();
        drawBox(r.x, r.y, r.dx, r.dy, 3);
        const int x0 = std::min(r.x, r.x + r.dx), x1 = std::max(r.x, r.x + r.dx);
        const int y0 = std::min(r.y, r.y + r.dy), y1 = std::max(r.y, r.y + r.dy);
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.dx << "," << r.dy);
        int expected = 0;
        // The scan goes one pixel past the rectangle on every side, so both the untouched inside
        // and the surroundings are checked.
        for (int y = y0 - 1; y <= y1 + 1; ++y)
            for (int x = x0 - 1; x <= x1 + 1; ++x) {
                const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                const bool edge = inside && (x == x0 || x == x1 || y == y0 || y == y1);
                // Counted from the edge test rather than a perimeter formula, because in a
                // one-row, one-column or one-pixel box opposite sides coincide and must count
                // once. The 31 by 16 box gives 2 * 31 + 2 * 14 = 90.
                expected += edge;
                ASSERT_EQ(pixelAttribute(x, y), edge ? 3 : 0) << x << "," << y;
            }
        // Rules out pixels of the outline's colour beyond the scanned margin.
        EXPECT_EQ(countOf(3), expected);
    }
}

TEST_F(Graphics, DrawLineJoinsBothEndsWithOnePixelPerStepOfTheLongerAxis) {
    const Rect lines[] = {
        {100, 100, 50, 0},  {100, 100, -50, 0}, {100, 100, 0, 30}, {100, 100, 0, -30},
        {100, 100, 40, 40}, {100, 100, -40, 40}, {100, 100, 50, 13}, {100, 100, -13, -50},
        {100, 100, 7, -3},  {100, 100, 0, 0},
    };
    for (const Rect& l : lines) {
        clearScreen();
        drawLine(l.x, l.y, l.dx, l.dy, 5);
        SCOPED_TRACE(testing::Message() << l.dx << "," << l.dy);
        EXPECT_EQ(pixelAttribute(l.x, l.y), 5);
        EXPECT_EQ(pixelAttribute(l.x + l.dx, l.y + l.dy), 5);
        // A tie counts as x-major; on an exact diagonal either axis has one pixel per step, so the
        // choice does not matter.
        const bool xMajor = std::abs(l.dx) >= std::abs(l.dy);
        const int length = std::max(std::abs(l.dx), std::abs(l.dy));
        // Both ends are drawn, so an offset of (50, 13) takes 51 pixels and an offset of (0, 0)
        // takes one.
        EXPECT_EQ(countOf(5), length + 1);
        // Exactly one pixel on every column (or row) of the longer axis, inside the box.
        for (int t = 0; t <= length; ++t) {
            int onThisStep = 0;
            // Searches across the line, far enough to cover the largest sideways offset of 40. All
            // coordinates stay between 40 and 160, well on the screen.
            for (int u = -60; u <= 60; ++u) {
                // t walks from the start towards the end, whichever sign the offset has. For (-13,
                // -50), y runs from 100 down to 50 while x is searched from 40 to 160.
                const int x = xMajor ? l.x + (l.dx >= 0 ? t : -t) : l.x + u;
                const int y = xMajor ? l.y + u : l.y + (l.dy >= 0 ? t : -t);
                onThisStep += pixelAttribute(x, y) == 5;
            }
            EXPECT_EQ(onThisStep, 1) << "step " << t;
        }
    }
}

// ---- flood fill -------------------------------------------------------------------

TEST_F(Graphics, FloodFillInsideAClosedBoxKeepsTheOutsideUntouched) {
    drawBox(100, 100, 60, 40, 3);
    drawLine(110, 110, 30, 0, 2);  // another colour inside is filled over
    floodFill(130, 120, 5, 3);
    for (int y = 90; y <= 150; ++y)
        for (int x = 90; x <= 170; ++x) {
            // The outline occupies columns 100 and 160 and rows 100 and 140, so the strict
            // comparisons leave 59 columns and 39 rows inside.
            const bool inside = x > 100 && x < 160 && y > 100 && y < 140;
            const bool border = !inside && x >= 100 && x <= 160 && y >= 100 && y <= 140;
            ASSERT_EQ(pixelAttribute(x, y), inside ? 5 : border ? 3 : 0) << x << "," << y;
        }
    EXPECT_EQ(countOf(5), 59 * 39);
}

TEST_F(Graphics, FloodFillWithABorderGoesOverPixelsOfTheFillColour) {
    // A line of the fill colour across the box is no border: the fill reaches
    // the part beyond it.
    drawBox(100, 100, 60, 40, 3);
    // Rows 101 to 139 are the full inner height, so this line cuts the inside into two parts that
    // touch nowhere else.
    drawLine(130, 101, 0, 38, 5);
    floodFill(110, 120, 5, 3);
    EXPECT_EQ(pixelAttribute(150, 120), 5);
    // The full interior again: the 39 pixels of the dividing line already had the fill colour and
    // are part of the count.
    EXPECT_EQ(countOf(5), 59 * 39);
    EXPECT_EQ(pixelAttribute(99, 120), 0);
}

TEST_F(Graphics, FloodFillWithoutBorderStopsAtTheFillColour) {
    drawBox(20, 20, 10, 10, 4);
    // With no border argument the fill colour itself is the limit, so the outline of attribute 4
    // holds the fill in.
    floodFill(25, 25, 4);
    // Outline and inside now share one attribute, which makes the whole 11 by 11 square.
    EXPECT_EQ(countOf(4), 11 * 11);
    EXPECT_EQ(pixelAttribute(19, 25), 0);
    EXPECT_EQ(pixelAttribute(31, 25), 0);
}

TEST_F(Graphics, FloodFillDoesNotLeakThroughADiagonalBorder) {
    // A diamond of diagonal lines: the fill goes sideways and up and down, never
    // diagonally between two border pixels that touch only at a corner.
    drawLine(200, 100, 50, 50, 6);
    drawLine(250, 150, -50, 50, 6);
    drawLine(200, 200, -50, -50, 6);
    drawLine(150, 150, 50, -50, 6);
    floodFill(200, 150, 2, 6);
    EXPECT_EQ(pixelAttribute(200, 150), 2);
    // The area outside the diamond is one connected region, so a leak at any point of the border
    // would reach this corner as well.
    EXPECT_EQ(pixelAttribute(0, 0), 0);
    EXPECT_EQ(pixelAttribute(160, 110), 0);  // outside, next to the upper-left edge
    EXPECT_EQ(pixelAttribute(240, 190), 0);
}

TEST_F(Graphics, FloodFillStartingOnTheBorderOrOffTheScreenChangesNothing) {
    drawBox(10, 10, 20, 20, 3);
    const Plane before = snapshot();
    // (10, 15) lies on the left side of the box, so the start pixel already has the border colour.
    floodFill(10, 15, 5, 3);
    floodFill(-1, 15, 5, 3);
    floodFill(SCREEN_WIDTH, 0, 5, 3);
    floodFill(0, SCREEN_HEIGHT, 5, 3);
    // Compares the whole plane, since a fill wrongly started off the screen could change pixels
    // anywhere.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Graphics, FloodFillOfTheWholeScreen) {
    // No pixel has attribute 6 yet, so only the screen edges limit this fill.
    floodFill(320, 200, 6);
    EXPECT_EQ(countOf(6), SCREEN_WIDTH * SCREEN_HEIGHT);
}

TEST_F(Graphics, FloodFillFollowsAPathThroughTheWholeScreen) {
    // Walls on every odd column, open alternately at the top and the bottom: one
    // winding path of a third of a million pixels, which a fill that recursed per
    // pixel or per run could not follow.
    for (int x = 1; x < SCREEN_WIDTH; x += 2) {
        // The wall at x = 1 covers rows 0 to 398 and leaves the bottom row open; the one at x = 3
        // covers rows 1 to 399 and leaves the top open. Each even column is thus entered at one
        // end and left at the other.
        if ((x / 2) % 2 == 0) drawLine(x, 0, 0, SCREEN_HEIGHT - 2, 9);
        else drawLine(x, 1, 0, SCREEN_HEIGHT - 2, 9);
    }
    // Taken before the fill, so the expected count is exactly the pixels that are not wall.
    const int walls = countOf(9);
    floodFill(0, 0, 4, 9);
    EXPECT_EQ(countOf(4), SCREEN_WIDTH * SCREEN_HEIGHT - walls);
    EXPECT_EQ(countOf(0), 0);
}

// ---- capture and put ----------------------------------------------------------------

TEST_F(Graphics, PutInXorModeTwiceRestoresTheScreen) {
    drawBackground();
    const Plane before = snapshot();
    const Bitmap b = patternBitmap(37, 23);
    putBitmap(300, 200, b, PUT_XOR);
    // The first put is checked against the saved plane, because the screen itself no longer holds
    // the old attributes.
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            ASSERT_EQ(pixelAttribute(300 + x, 200 + y), before[(200 + y) * SCREEN_WIDTH + 300 + x] ^ b.attribute(x, y));
    // XOR with the same picture cancels itself: (a ^ b) ^ b is a. The comparison of whole planes
    // also covers everything around the picture.
    putBitmap(300, 200, b, PUT_XOR);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Graphics, PutInOrModeKeepsTheScreensBits) {
    drawBackground();
    const Plane before = snapshot();
    const Bitmap b = patternBitmap(20, 20);
    putBitmap(50, 60, b, PUT_OR);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(pixelAttribute(50 + x, 60 + y), before[(60 + y) * SCREEN_WIDTH + 50 + x] | b.attribute(x, y));
    // The picture covers columns 50 to 69, so these two pixels are its direct neighbours on the
    // left and right.
    EXPECT_EQ(pixelAttribute(49, 60), before[60 * SCREEN_WIDTH + 49]);
    EXPECT_EQ(pixelAttribute(70, 79), before[79 * SCREEN_WIDTH + 70]);
}

TEST_F(Graphics, CapturedBlockPutInPsetModeReproducesItElsewhere) {
    drawBackground();
    putBitmap(10, 10, patternBitmap(45, 30), PUT_PSET);
    const Bitmap b = captureBlock(54, 39, -44, -29);  // (10, 10)-(54, 39) from its far corner
    ASSERT_EQ(b.width, 45);
    ASSERT_EQ(b.height, 30);
    // A patch of attribute 15 under and around the target. Any pixel the put skipped, or merged
    // with the old bits, would keep bits of 15 and fail, and a write past the edge would show on
    // the patch.
    fillBox(400, 300, 60, 40, 15);
    putBitmap(401, 302, b, PUT_PSET);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 45; ++x) ASSERT_EQ(pixelAttribute(401 + x, 302 + y), pixelAttribute(10 + x, 10 + y));
    // The copy covers (401, 302)-(445, 331); these four pixels lie just outside its sides.
    EXPECT_EQ(pixelAttribute(400, 302), 15);
    EXPECT_EQ(pixelAttribute(446, 302), 15);
    EXPECT_EQ(pixelAttribute(401, 301), 15);
    EXPECT_EQ(pixelAttribute(401, 332), 15);
}

TEST_F(Graphics, CaptureReachingOffTheScreenReadsZeroThere) {
    fillBox(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 7);
    // Covers columns 636 to 643 and rows -2 to 3. The bitmap keeps its full 8 by 6 size, and only
    // its columns 0 to 3 and rows 2 to 5 hold screen pixels.
    const Bitmap b = captureBlock(SCREEN_WIDTH - 4, -2, 7, 5);
    ASSERT_EQ(b.width, 8);
    ASSERT_EQ(b.height, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(b.attribute(x, y), x < 4 && y >= 2 ? 7 : 0) << x << "," << y;
}

// ---- clipping -------------------------------------------------------------------------

TEST_F(Graphics, PutPartlyOrWhollyOffTheScreenWritesOnlyTheVisiblePart) {
    struct Place {
        int x, y;
    };
    const Bitmap b = patternBitmap(30, 20);
    const Place places[] = {
        {-10, -5},                                // over the top-left corner
        {SCREEN_WIDTH - 12, 100},                 // over the right edge: must not wrap to the next row
        {200, SCREEN_HEIGHT - 7},                 // over the bottom edge
        {SCREEN_WIDTH - 5, SCREEN_HEIGHT - 5},    // over the bottom-right corner
        {-30, 0}, {SCREEN_WIDTH, 0}, {0, -20}, {0, SCREEN_HEIGHT}, {-5000, 9000},  // wholly off
    };
    for (const PutMode mode : {PUT_PSET, PUT_OR, PUT_XOR}) {
        for (const Place& p : places) {
            // On a screen of zeros all three modes give the same result, since v | 0 and v ^ 0 are
            // both v. That is why one expectation serves every mode.
            clearScreen();
            putBitmap(p.x, p.y, b, mode);
            SCOPED_TRACE(testing::Message() << "mode " << mode << " at " << p.x << "," << p.y);
            for (int y = 0; y < SCREEN_HEIGHT; ++y)
                for (int x = 0; x < SCREEN_WIDTH; ++x)  // attribute() is 0 outside the bitmap
                    ASSERT_EQ(pixelAttribute(x, y), b.attribute(x - p.x, y - p.y)) << x << "," << y;
        }
    }
}

TEST_F(Graphics, DrawingOffTheScreenWritesOnlyTheVisiblePart) {
    // The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* what;
        void (*draw)();
        int x0, y0, x1, y1;  // the visible part, corners included
        bool outline;
    };
    // Each visible part is the shape cut to columns 0 to 639 and rows 0 to 399: a fill from 630
    // with dx 50 would end at 680 and stops at 639.
    const Case cases[] = {
        {"fill over the top-left corner", [] { fillBox(-5, -5, 14, 9, 3); }, 0, 0, 9, 4, false},
        {"fill over the right edge", [] { fillBox(630, 10, 50, 2, 3); }, 630, 10, 639, 12, false},
        {"fill over the bottom edge", [] { fillBox(5, 395, 2, 100, 3); }, 5, 395, 7, 399, false},
        {"fill around the screen", [] { fillBox(-100, -100, 1000, 1000, 3); }, 0, 0, 639, 399, false},
        {"line over the right edge", [] { drawLine(600, 200, 100, 0, 3); }, 600, 200, 639, 200, false},
        {"line over the top edge", [] { drawLine(20, 10, 0, -50, 3); }, 20, 0, 20, 10, false},
        {"box over the bottom-right corner", [] { drawBox(630, 390, 20, 20, 3); }, 630, 390, 639, 399, true},
    };
    for (const Case& c : cases) {
        clearScreen();
        c.draw();
        SCOPED_TRACE(c.what);
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                bool in = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                if (c.outline) in = in && (x == c.x0 || y == c.y0);  // the far edges are off the screen
                ASSERT_EQ(pixelAttribute(x, y), in ? 3 : 0) << x << "," << y;
            }
    }
    clearScreen();
    // None of these shapes touches the screen, though some cross its range on one axis: the line
    // spans every column but at row 500, and the box passes every row but left of column 0.
    fillBox(-50, -50, -10, -10, 3);
    fillBox(700, 100, 10, 10, 3);
    drawLine(-10, 500, 800, 0, 3);
    drawBox(-20, -20, -5, 900, 3);
    EXPECT_EQ(countOf(0), SCREEN_WIDTH * SCREEN_HEIGHT);
}

TEST_F(Graphics, ReadPixelGivesTheAttributeAndZeroOffTheScreen) {
    fillBox(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 12);
    // A line with zero offsets plots a single pixel.
    drawLine(5, 6, 0, 0, 9);
    EXPECT_EQ(readPixel(5, 6), 9);
    EXPECT_EQ(readPixel(6, 6), 12);
    EXPECT_EQ(readPixel(SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1), 12);
    // The screen was filled with 12, so a 0 here cannot be a real pixel. A plain index of y *
    // width + x for (-1, 6) would land on the last pixel of row 5 and give 12.
    EXPECT_EQ(readPixel(-1, 6), 0);
    EXPECT_EQ(readPixel(SCREEN_WIDTH, 6), 0);
    EXPECT_EQ(readPixel(5, SCREEN_HEIGHT), 0);
}

// ---- the bitmap's bytes -------------------------------------------------------------------

TEST_F(Graphics, BitmapBytesAreFourPlaneStripsPerRowLeftmostPixelHigh) {
    Bitmap b;
    b.width = 40;
    b.height = 40;
    b.setAttribute(0, 0, 5);
    // The data was never sized here, so the first setAttribute has allocated it: 40 rows * 4
    // strips * 5 bytes.
    ASSERT_EQ(b.data.size(), 800u);
    ASSERT_EQ(b.stride(), 5);
    // Row 0: strips of bits 0, 1, 2, 3 at bytes 0, 5, 10, 15.
    EXPECT_EQ(b.data[0], 0x80);
    // Attribute 5 is bits 0 and 2, so only the strips at bytes 0 and 10 have the leftmost pixel
    // set.
    EXPECT_EQ(b.data[5], 0x00);
    EXPECT_EQ(b.data[10], 0x80);
    EXPECT_EQ(b.data[15], 0x00);
    // Pixel (9, 1) of attribute 8: row 1 starts at byte 20, bit 3's strip at +15, byte 1, second bit.
    b.setAttribute(9, 1, 8);
    EXPECT_EQ(b.data[20 + 15 + 1], 0x40);
    // The last pixel: row 39, strip of bit 1, byte 4, lowest bit.
    b.setAttribute(39, 39, 2);
    EXPECT_EQ(b.data[39 * 20 + 5 + 4], 0x01);
    // Two bits from attribute 5 and one each from 8 and 2 make 4; a higher count would mean a
    // write had touched another pixel.
    int setBits = 0;
    for (std::uint8_t byte : b.data)
        for (int i = 0; i < 8; ++i) setBits += byte >> i & 1;
    EXPECT_EQ(setBits, 4);
    EXPECT_EQ(b.attribute(0, 0), 5);
    EXPECT_EQ(b.attribute(9, 1), 8);
    EXPECT_EQ(b.attribute(39, 39), 2);
    EXPECT_EQ(b.attribute(1, 0), 0);
    // Setting a pixel replaces its attribute: bits that are 0 in the new value have to be cleared,
    // not merely left alone.
    b.setAttribute(0, 0, 0);
    EXPECT_EQ(b.data[0], 0x00);
    EXPECT_EQ(b.data[10], 0x00);
}

TEST_F(Graphics, CaptureGivesTheSameBytesAsSettingEachPixel) {
    // A width that is not a multiple of 8: strips of two bytes, the last bits unused.
    drawBackground();
    const Bitmap captured = captureBlock(100, 50, 9, 2);
    ASSERT_EQ(captured.width, 10);
    ASSERT_EQ(captured.height, 3);
    ASSERT_EQ(captured.data.size(), 3u * 4 * 2);
    // Starts at zero, so the six unused bits at the end of every strip must be zero in the capture
    // too.
    std::vector<std::uint8_t> expected(captured.data.size(), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) {
            const int a = pixelAttribute(100 + x, 50 + y);
            // Builds the layout without using setAttribute. Pixel (9, 1) with bit 2 set goes to
            // byte 1 * 8 + 2 * 2 + 1 = 13 with mask 0x40.
            for (int plane = 0; plane < 4; ++plane)
                if (a >> plane & 1) expected[y * 8 + plane * 2 + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    EXPECT_EQ(captured.data, expected);
}

// ---- palette and compositor ------------------------------------------------------------------

TEST_F(Graphics, SetPaletteChangesTheColourThatAttributeShows) {
    fillBox(0, 0, 9, 9, 5);
    fillBox(10, 0, 9, 9, 3);
    std::vector<std::uint32_t> frame;
    composeFrame(frame);
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(SCREEN_WIDTH * SCREEN_HEIGHT));
    EXPECT_EQ(frame[5 * SCREEN_WIDTH + 5], 0xFF00FFu);   // magenta
    EXPECT_EQ(frame[5 * SCREEN_WIDTH + 15], 0x00FFFFu);  // cyan
    EXPECT_EQ(frame[50 * SCREEN_WIDTH + 50], 0x000000u);

    // Read after the drawing, so the change seen below can come only from setPalette.
    const std::uint64_t generation = screenGeneration();
    setPalette(5, 0x1A7);
    EXPECT_NE(screenGeneration(), generation);
    composeFrame(frame);
    // Each 4-bit level of the palette entry is doubled into a byte: 1, A, 7 become 11, AA, 77.
    EXPECT_EQ(frame[5 * SCREEN_WIDTH + 5], 0x11AA77u);
    EXPECT_EQ(frame[5 * SCREEN_WIDTH + 15], 0x00FFFFu);
    EXPECT_EQ(pixelAttribute(5, 5), 5);  // the plane itself keeps its attributes

    openGameScreen();  // the initial colours again
    EXPECT_EQ(paletteColour(5), 0xF0F);
}

TEST_F(Graphics, InitialPaletteHalvesTheUpperEightAndLightGreyIsTen) {
    // Attributes 9 to 14 pair with 1 to 6. Full levels drop to 10 and zero stays zero, so 5 at
    // 0xF0F makes 13 0xA0A.
    for (int a = 9; a <= 14; ++a) {
        const std::uint16_t bright = paletteColour(a - 8);
        const std::uint16_t dim = paletteColour(a);
        for (int shift : {0, 4, 8}) {
            const int level = bright >> shift & 15;
            EXPECT_EQ(dim >> shift & 15, level == 15 ? 10 : level) << a;
        }
    }
    EXPECT_EQ(paletteColour(0), 0x000);
    EXPECT_EQ(paletteColour(7), 0xFFF);
    // Attribute 8 stands outside that pairing: its partner 0 is black, yet it shows a grey.
    EXPECT_EQ(paletteColour(8), 0x777);
    EXPECT_EQ(paletteColour(15), 0xAAA);
}

TEST_F(Graphics, EveryDrawingServiceMarksTheScreenChanged) {
    struct Case {
        const char* what;
        void (*draw)();
    };
    const Case cases[] = {
        {"drawLine", [] { drawLine(1, 1, 5, 5, 3); }},
        {"drawBox", [] { drawBox(1, 1, 5, 5, 3); }},
        {"fillBox", [] { fillBox(1, 1, 5, 5, 3); }},
        {"floodFill", [] { floodFill(100, 100, 3); }},
        {"putBitmap", [] { putBitmap(1, 1, patternBitmap(4, 4), PUT_PSET); }},
        {"setPalette", [] { setPalette(3, 0x123); }},
        {"clearScreen", [] { clearScreen(); }},
    };
    for (const Case& c : cases) {
        // Read anew for each case, so every service has to change the number by itself. The test
        // asks only for a different value, not for a particular step.
        const std::uint64_t before = screenGeneration();
        c.draw();
        EXPECT_NE(screenGeneration(), before) << c.what;
    }
}

}  // namespace

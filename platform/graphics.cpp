// The graphics plane: 640 x 400 attributes 0..15, a 16-entry palette, and the
// drawing services. Everything is clipped to the screen.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "platform/costs.h"
#include "platform/internal.h"
#include "platform/machine.h"

namespace {

// Keeps the picture as one byte per pixel, row after row, beside a palette of 12-bit colours, and
// draws lines, boxes, fills and bitmaps into it. The drawing services call checkPoint first,
// change the plane, raise the generation so that a change can be noticed, and then charge the time
// the work costs. Reading a pixel or capturing a block leaves the generation alone. Bitmaps hold
// their pixels in four bit planes instead, and captureBlock and putBitmap convert between the two
// forms.
std::array<std::uint8_t, SCREEN_WIDTH * SCREEN_HEIGHT> pixels{};
std::array<std::uint16_t, 16> palette{};
// Goes up even when a call leaves the picture as it was: an equal number means nothing was drawn,
// a new one only that something may have changed.
std::uint64_t generation = 1;

constexpr std::array<std::uint16_t, 16> INITIAL_PALETTE = {
    0x000, 0x00F, 0x0F0, 0x0FF, 0xF00, 0xF0F, 0xFF0, 0xFFF,
    0x777, 0x00A, 0x0A0, 0x0AA, 0xA00, 0xA0A, 0xAA0, 0xAAA,
};

bool onScreen(int x, int y) { return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT; }

void plot(int x, int y, int a) {
    // Clipping is done pixel by pixel, so callers may pass points off the screen; an attribute
    // keeps its low four bits, so 17 is drawn as 1.
    if (onScreen(x, y)) pixels[y * SCREEN_WIDTH + x] = static_cast<std::uint8_t>(a & 15);
}

// Normalises a rectangle given by a corner and a relative second corner.
void corners(int x, int y, int dx, int dy, int& x0, int& y0, int& x1, int& y1) {
    // Both corners belong to the rectangle: x = 10 with dx = -3 gives 7..10, four pixels wide.
    x0 = std::min(x, x + dx);
    x1 = std::max(x, x + dx);
    y0 = std::min(y, y + dy);
    y1 = std::max(y, y + dy);
}

}  // namespace

void markScreenChanged() { ++generation; }
std::uint64_t screenGeneration() { return generation; }

const std::uint8_t* graphicsPlane() { return pixels.data(); }

int pixelAttribute(int x, int y) { return onScreen(x, y) ? pixels[y * SCREEN_WIDTH + x] : 0; }
std::uint16_t paletteColour(int attribute) { return palette[attribute & 15]; }

void clearPixels() {
    pixels.fill(0);
    markScreenChanged();
}

void resetGraphics() {
    pixels.fill(0);
    palette = INITIAL_PALETTE;
    markScreenChanged();
}

// A row of the bitmap is four plane rows of stride() bytes each, and plane p gives bit p of the
// attribute. With a stride of 2, pixel (10, 1) has its plane 3 bit in byte 8 + 6 + 1 = 15, at bit
// 5. Pixels outside the bitmap, or past the end of short data, read as 0.
int Bitmap::attribute(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const int s = stride();
    const std::size_t row = static_cast<std::size_t>(y) * 4 * s;
    int a = 0;
    for (int plane = 0; plane < 4; ++plane) {
        const std::size_t i = row + plane * s + x / 8;
        if (i < data.size() && (data[i] >> (7 - x % 8) & 1)) a |= 1 << plane;
    }
    return a;
}

void Bitmap::setAttribute(int x, int y, int a) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const int s = stride();
    // Makes the indexes below valid when data is still empty or short; the bytes added are zero
    // and those already there stay.
    data.resize(static_cast<std::size_t>(height) * 4 * s);
    const std::size_t row = static_cast<std::size_t>(y) * 4 * s;
    const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
    for (int plane = 0; plane < 4; ++plane) {
        std::uint8_t& b = data[row + plane * s + x / 8];
        // Planes whose bit is 0 are cleared too, so the old attribute is replaced and not mixed
        // with the new one.
        if (a >> plane & 1) b |= bit;
        else b = static_cast<std::uint8_t>(b & ~bit);
    }
}

void openGameScreen() {
    checkPoint();
    resetGraphics();
    charge(cost::DRAW_CALL);
}

void setPalette(int attribute, int colour) {
    checkPoint();
    palette[attribute & 15] = static_cast<std::uint16_t>(colour & 0xFFF);
    markScreenChanged();
    charge(cost::PALETTE);
}

void drawLine(int x, int y, int dx, int dy, int a) {
    checkPoint();
    // Bresenham from (x, y) to (x + dx, y + dy), both ends included.
    const int x1 = x + dx, y1 = y + dy;
    const int sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
    const int adx = std::abs(dx), ady = std::abs(dy);
    // The sign of the error decides which axis steps. For dx = 3, dy = 1 it starts at 2 and the
    // line goes (0,0), (1,0), (2,1), (3,1) from its start.
    int err = adx - ady;
    int px = x, py = y;
    for (int n = 0; n <= std::max(adx, ady); ++n) {
        plot(px, py, a);
        if (px == x1 && py == y1) break;
        const int e2 = 2 * err;
        if (e2 > -ady) { err -= ady; px += sx; }
        if (e2 < adx) { err += adx; py += sy; }
    }
    markScreenChanged();
    // The whole length is charged, also the part that lies off the screen.
    charge(cost::DRAW_CALL + (std::max(adx, ady) + 1) * cost::DRAW_PIXEL_NS);
}

void drawBox(int x, int y, int dx, int dy, int a) {
    checkPoint();
    int x0, y0, x1, y1;
    corners(x, y, dx, dy, x0, y0, x1, y1);
    for (int i = x0; i <= x1; ++i) { plot(i, y0, a); plot(i, y1, a); }
    for (int j = y0; j <= y1; ++j) { plot(x0, j, a); plot(x1, j, a); }
    markScreenChanged();
    // Corners count twice, as they are plotted twice: a 3 x 3 box costs 2 * (2 + 2 + 2) = 12
    // pixels.
    charge(cost::DRAW_CALL + 2 * ((x1 - x0) + (y1 - y0) + 2) * cost::DRAW_PIXEL_NS);
}

void fillBox(int x, int y, int dx, int dy, int a) {
    checkPoint();
    int x0, y0, x1, y1;
    corners(x, y, dx, dy, x0, y0, x1, y1);
    // Clipped before the loop, which therefore indexes without a test. A box wholly off the screen
    // ends up with its bounds crossed, paints nothing and costs only the call.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, SCREEN_WIDTH - 1);
    y1 = std::min(y1, SCREEN_HEIGHT - 1);
    std::int64_t count = 0;
    for (int j = y0; j <= y1; ++j)
        for (int i = x0; i <= x1; ++i) {
            pixels[j * SCREEN_WIDTH + i] = static_cast<std::uint8_t>(a & 15);
            ++count;
        }
    markScreenChanged();
    charge(cost::DRAW_CALL + count * cost::DRAW_PIXEL_NS);
}

void floodFill(int x, int y, int fill, int border) {
    checkPoint();
    fill &= 15;
    border &= 15;
    std::int64_t count = 0;
    if (onScreen(x, y) && pixelAttribute(x, y) != border) {
        // Scanline fill with an explicit stack: a full screen never recurses.
        std::vector<std::uint8_t> seen(pixels.size(), 0);
        // The seen marks are what ends the fill: a painted pixel whose colour is not the border's
        // would otherwise count as open again and be filled forever.
        auto open = [&](int i, int j) {
            const int k = j * SCREEN_WIDTH + i;
            return !seen[k] && pixels[k] != border;
        };
        std::vector<std::pair<int, int>> stack{{x, y}};
        while (!stack.empty()) {
            auto [sx, sy] = stack.back();
            stack.pop_back();
            // A seed may have been painted through another run since it was pushed.
            if (!open(sx, sy)) continue;
            int l = sx, r = sx;
            while (l > 0 && open(l - 1, sy)) --l;
            while (r < SCREEN_WIDTH - 1 && open(r + 1, sy)) ++r;
            for (int i = l; i <= r; ++i) {
                seen[sy * SCREEN_WIDTH + i] = 1;
                pixels[sy * SCREEN_WIDTH + i] = static_cast<std::uint8_t>(fill);
                ++count;
            }
            // A run that reaches further left than l is seeded at l, and widened both ways when it
            // is popped.
            for (int ny : {sy - 1, sy + 1}) {
                if (ny < 0 || ny >= SCREEN_HEIGHT) continue;
                // One seed per run of open pixels on the neighbouring row.
                for (int i = l; i <= r; ++i)
                    if (open(i, ny) && (i == l || !open(i - 1, ny))) stack.emplace_back(i, ny);
            }
        }
    }
    markScreenChanged();
    charge(cost::DRAW_CALL + count * cost::FLOOD_PIXEL_NS);
}

int readPixel(int x, int y) {
    checkPoint();
    charge(cost::READ_PIXEL);
    return pixelAttribute(x, y);
}

Bitmap captureBlock(int x, int y, int dx, int dy) {
    checkPoint();
    int x0, y0, x1, y1;
    corners(x, y, dx, dy, x0, y0, x1, y1);
    Bitmap b;
    b.width = static_cast<std::uint16_t>(x1 - x0 + 1);
    b.height = static_cast<std::uint16_t>(y1 - y0 + 1);
    b.data.assign(static_cast<std::size_t>(b.height) * 4 * b.stride(), 0);
    // Parts of the block off the screen are captured as attribute 0, so the bitmap keeps the size
    // asked for.
    for (int j = 0; j < b.height; ++j)
        for (int i = 0; i < b.width; ++i) b.setAttribute(i, j, pixelAttribute(x0 + i, y0 + j));
    charge(cost::DRAW_CALL + static_cast<std::int64_t>(b.width) * b.height * cost::CAPTURE_PIXEL_NS);
    return b;
}

void putBitmap(int x, int y, const Bitmap& bitmap, PutMode mode) {
    checkPoint();
    for (int j = 0; j < bitmap.height; ++j) {
        for (int i = 0; i < bitmap.width; ++i) {
            const int px = x + i, py = y + j;
            if (!onScreen(px, py)) continue;
            std::uint8_t& p = pixels[py * SCREEN_WIDTH + px];
            const auto a = static_cast<std::uint8_t>(bitmap.attribute(i, j));
            // With 5 on the screen and 3 in the bitmap, OR gives 7, PSET 3 and XOR 6; a second XOR
            // with 3 brings back the 5.
            switch (mode) {
            case PUT_OR: p = static_cast<std::uint8_t>(p | a); break;
            case PUT_PSET: p = a; break;
            case PUT_XOR: p = static_cast<std::uint8_t>(p ^ a); break;
            }
        }
    }
    markScreenChanged();
    // Charged by the bitmap's full size, however much of it was clipped.
    charge(cost::DRAW_CALL / 4 + static_cast<std::int64_t>(bitmap.width) * bitmap.height * cost::PUT_PIXEL_NS);
}

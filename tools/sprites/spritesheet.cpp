// nemotas-spritesheet: a PNG of every picture in a ZUBA.CHR, shown as the game shows it.
//
//   nemotas-spritesheet IN.CHR OUT.png
//
// Top: real size. One row per piece colour (1 blue .. 6 yellow); in each row the
// character pictures 0..5 on a 46 x 46 piece box of that colour (picture ORed in at
// offset 2,1), then the wake-up picture XORed once more over itself (its blink), then
// the obstacle put over the light-grey board. Below: the same pictures magnified
// four times, each character picture on its own colour.
#include "platform/png.h"
#include "tools/sprites/spriteart.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using spriteart::Picture;
using spriteart::SPRITE_SIZE;

constexpr int BOX = 46;  // a piece's box
constexpr int PICTURE_X = 2;
constexpr int PICTURE_Y = 1;
constexpr int GAP = 6;
constexpr int MARGIN = 10;
constexpr int ZOOM = 4;
constexpr int BOARD_ATTRIBUTE = 15;

// The game's palette after loading, in 4-bit levels.
struct Level {
    int r, g, b;
};
constexpr Level kPalette[16] = {
    {0, 0, 0},    {0, 0, 15},  {0, 15, 0},  {0, 15, 15}, {15, 0, 0}, {15, 0, 15},
    {15, 15, 0},  {15, 15, 15}, {0, 0, 0},  {0, 0, 0},   {0, 0, 0},  {0, 0, 0},
    {0, 0, 0},    {0, 0, 0},   {0, 0, 0},   {10, 10, 10},
};

// A picture of attributes, then turned into RGB.
struct Canvas {
    int width, height;
    std::vector<std::uint8_t> attr;
    Canvas(int w, int h, int fill)
        : width(w), height(h), attr(static_cast<std::size_t>(w * h), static_cast<std::uint8_t>(fill)) {}
    std::uint8_t& at(int x, int y) { return attr[static_cast<std::size_t>(y * width + x)]; }
};

// An area of attributes: a piece box or an obstacle square.
struct Tile {
    int size;
    std::vector<std::uint8_t> attr;
};

Tile pieceTile(const Picture& p, int colour, bool blinked) {
    Tile t{BOX, std::vector<std::uint8_t>(BOX * BOX, static_cast<std::uint8_t>(colour))};
    for (int y = 0; y < SPRITE_SIZE; ++y) {
        for (int x = 0; x < SPRITE_SIZE; ++x) {
            const auto a = spriteart::pixelAt(p, x, y);
            auto& cell = t.attr[static_cast<std::size_t>((y + PICTURE_Y) * BOX + x + PICTURE_X)];
            cell = static_cast<std::uint8_t>(cell | a);
            if (blinked) cell = static_cast<std::uint8_t>(cell ^ a);
        }
    }
    return t;
}

Tile obstacleTile(const Picture& p) {
    return Tile{SPRITE_SIZE, std::vector<std::uint8_t>(p.begin(), p.end())};
}

void place(Canvas& c, const Tile& t, int left, int top, int zoom) {
    for (int y = 0; y < t.size * zoom; ++y) {
        for (int x = 0; x < t.size * zoom; ++x) {
            c.at(left + x, top + y) = t.attr[static_cast<std::size_t>((y / zoom) * t.size + x / zoom)];
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: nemotas-spritesheet IN.CHR OUT.png\n";
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    std::ifstream file(in, std::ios::binary);
    if (!file) {
        std::cerr << "nemotas-spritesheet: cannot open " << in << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    spriteart::Sheet sheet{};
    std::string error;
    if (!spriteart::decode(bytes, sheet, &error)) {
        std::cerr << in << ": " << error << "\n";
        return 1;
    }

    const int cell = BOX + GAP;
    const int zoomCell = BOX * ZOOM + GAP * 2;
    const int realWidth = 8 * cell - GAP;
    const int zoomWidth = 4 * zoomCell - GAP * 2;
    const int width = 2 * MARGIN + std::max(realWidth, zoomWidth);
    const int zoomTop = MARGIN + 6 * cell + MARGIN;
    const int height = zoomTop + 2 * zoomCell - GAP * 2 + MARGIN;
    Canvas canvas(width, height, BOARD_ATTRIBUTE);

    // Real size: a row per colour.
    const int obstacleInset = (BOX - SPRITE_SIZE) / 2;
    for (int colour = 1; colour <= 6; ++colour) {
        const int top = MARGIN + (colour - 1) * cell;
        for (int s = 0; s <= spriteart::SPRITE_WAKE; ++s) {
            place(canvas, pieceTile(sheet[static_cast<std::size_t>(s)], colour, false),
                  MARGIN + s * cell, top, 1);
        }
        place(canvas, pieceTile(sheet[spriteart::SPRITE_WAKE], colour, true), MARGIN + 6 * cell,
              top, 1);
        place(canvas, obstacleTile(sheet[spriteart::SPRITE_OBSTACLE]),
              MARGIN + 7 * cell + obstacleInset, top + obstacleInset, 1);
    }

    // Magnified: pictures 0..3 on the first row; 4, 5, the blink and the obstacle below.
    for (int k = 0; k < 8; ++k) {
        const int left = MARGIN + (k % 4) * zoomCell;
        const int top = zoomTop + (k / 4) * zoomCell;
        if (k <= spriteart::SPRITE_WAKE) {
            place(canvas, pieceTile(sheet[static_cast<std::size_t>(k)], k + 1, false), left, top, ZOOM);
        } else if (k == 6) {
            place(canvas, pieceTile(sheet[spriteart::SPRITE_WAKE], 6, true), left, top, ZOOM);
        } else {
            place(canvas, obstacleTile(sheet[spriteart::SPRITE_OBSTACLE]),
                  left + obstacleInset * ZOOM, top + obstacleInset * ZOOM, ZOOM);
        }
    }

    std::vector<std::uint8_t> rgb;
    rgb.reserve(canvas.attr.size() * 3);
    for (const auto a : canvas.attr) {
        const Level& l = kPalette[a & 15];
        rgb.push_back(static_cast<std::uint8_t>(l.r * 17));
        rgb.push_back(static_cast<std::uint8_t>(l.g * 17));
        rgb.push_back(static_cast<std::uint8_t>(l.b * 17));
    }
    if (!writePng(out, width, height, rgb, &error)) {
        std::cerr << "nemotas-spritesheet: " << error << "\n";
        return 1;
    }
    return 0;
}

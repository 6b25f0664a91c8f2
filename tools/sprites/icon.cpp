// nemotas-icon: the application icon, Nemo-chan at rest on her blue piece, from a ZUBA.CHR.
//
//   nemotas-icon IN.CHR SIZE OUT.png
//
// The 46 x 46 piece box with picture 0 ORed in at offset 2,1, as the board
// shows it, magnified by the largest whole factor that fits SIZE x SIZE and
// centred on the board's light grey.
#include "platform/png.h"
#include "tools/sprites/spriteart.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int BOX = 46;
constexpr int PICTURE_X = 2;
constexpr int PICTURE_Y = 1;
constexpr int PIECE_COLOUR = 1;       // blue: the piece Nemo-chan stands on at start
constexpr int BOARD_ATTRIBUTE = 15;

// The game's palette after loading (attributes 8..14 black), 0xRRGGBB.
constexpr std::uint32_t PALETTE[16] = {
    0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
    0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0xAAAAAA,
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: nemotas-icon IN.CHR SIZE OUT.png\n";
        return 2;
    }
    const std::string in = argv[1], out = argv[3];
    const int size = std::atoi(argv[2]);
    if (size < BOX || size > 1024) {
        std::cerr << "nemotas-icon: SIZE must be " << BOX << " to 1024\n";
        return 2;
    }
    std::ifstream file(in, std::ios::binary);
    if (!file) {
        std::cerr << "nemotas-icon: cannot open " << in << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    spriteart::Sheet sheet{};
    std::string error;
    if (!spriteart::decode(bytes, sheet, &error)) {
        std::cerr << in << ": " << error << "\n";
        return 1;
    }

    const int zoom = size / BOX;
    const int margin = (size - BOX * zoom) / 2;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int a = BOARD_ATTRIBUTE;
            const int bx = (x - margin) / zoom, by = (y - margin) / zoom;
            if (x >= margin && y >= margin && bx < BOX && by < BOX) {
                a = PIECE_COLOUR;
                const int px = bx - PICTURE_X, py = by - PICTURE_Y;
                if (px >= 0 && py >= 0 && px < spriteart::SPRITE_SIZE && py < spriteart::SPRITE_SIZE)
                    a |= spriteart::pixelAt(sheet[spriteart::SPRITE_REST], px, py);
            }
            const std::uint32_t c = PALETTE[a & 15];
            rgb.push_back(static_cast<std::uint8_t>(c >> 16));
            rgb.push_back(static_cast<std::uint8_t>(c >> 8));
            rgb.push_back(static_cast<std::uint8_t>(c));
        }
    }
    if (!writePng(out, size, size, rgb, &error)) {
        std::cerr << "nemotas-icon: " << error << "\n";
        return 1;
    }
    return 0;
}

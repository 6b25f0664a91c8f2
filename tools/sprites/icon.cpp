// nemotas-icon: the application icon, Nemo-chan at rest on her blue piece, from a ZUBA.CHR.
//
//   nemotas-icon IN.CHR SIZE OUT.png          a PNG picture
//   nemotas-icon --ico IN.CHR OUT.ico         the Windows icon (16 to 256 pixels)
//   nemotas-icon --source IN.CHR SIZE OUT.cpp the pixels for a window's own icon
//
// The 46 x 46 piece box with picture 0 ORed in at offset 2,1, as the board
// shows it. From 46 pixels on it is magnified by the largest whole factor
// that fits SIZE x SIZE and centred on the board's light grey. Below that
// each size is drawn for itself from the box: the part that reads at that
// size (her whole figure, at the smallest sizes her head) fills the icon,
// reduced without mixing a colour (see reducedPixel).
#include "platform/png.h"
#include "platform/whole_file.h"
#include "tools/sprites/spriteart.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <utility>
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

constexpr int SMALLEST = 16;
// The Windows icon's pictures: the sizes the shell shows at 100 % to 250 %
// (title bar, taskbar, Explorer's views) each drawn for itself, and 256 for
// the largest views, which the shell shrinks for the sizes between.
const std::vector<int> ICO_SIZES = {16, 20, 24, 32, 40, 48, 64, 256};
// The smallest sizes, from 16 pixels up to maxSize, show the square of the
// box from (x, y) with sides of `side` box pixels: her head below 32 pixels,
// where the whole figure would leave her eyes a pixel each; her picture as a
// whole from 32 on (at 40 pixels its own pixels, one for one).
struct Part {
    int maxSize;
    double x, y, side;
};
constexpr Part PARTS[] = {{31, 5, 3, 34}, {BOX - 1, PICTURE_X, PICTURE_Y, spriteart::SPRITE_SIZE}};
// The share of a pixel's part that black must cover for the pixel to be
// black: the outlines and the eyes, one box pixel wide, keep their line.
constexpr double BLACK_SHARE = 0.3;

// The colour of the piece box's pixel (bx, by), 0 <= bx, by < BOX.
std::uint32_t boxColour(const spriteart::Sheet& sheet, int bx, int by) {
    int a = PIECE_COLOUR;
    const int px = bx - PICTURE_X, py = by - PICTURE_Y;
    if (px >= 0 && py >= 0 && px < spriteart::SPRITE_SIZE && py < spriteart::SPRITE_SIZE)
        a |= spriteart::pixelAt(sheet[spriteart::SPRITE_REST], px, py);
    return PALETTE[a & 15];
}

// Pixel (x, y) of the icon of a size below BOX, drawn from `part` of the box:
// of the box pixels its square covers (by the share of the square each
// covers), black where black covers BLACK_SHARE, else the colour that covers
// most. Every pixel is one of the box's colours: nothing is blurred.
std::uint32_t reducedPixel(const spriteart::Sheet& sheet, const Part& part, int size, int x, int y) {
    const double step = part.side / size;
    const double x0 = part.x + x * step, y0 = part.y + y * step;
    std::vector<std::pair<std::uint32_t, double>> shares;
    double black = 0;
    for (int by = static_cast<int>(y0); by < y0 + step && by < BOX; ++by) {
        const double h = std::min<double>(by + 1, y0 + step) - std::max<double>(by, y0);
        for (int bx = static_cast<int>(x0); bx < x0 + step && bx < BOX; ++bx) {
            const double share = h * (std::min<double>(bx + 1, x0 + step) - std::max<double>(bx, x0));
            if (share <= 0) continue;
            const std::uint32_t c = boxColour(sheet, bx, by);
            if (c == PALETTE[0]) black += share;
            auto it = std::find_if(shares.begin(), shares.end(), [c](const auto& s) { return s.first == c; });
            if (it == shares.end()) shares.emplace_back(c, share);
            else it->second += share;
        }
    }
    if (black >= BLACK_SHARE * step * step) return PALETTE[0];
    return std::max_element(shares.begin(), shares.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// The icon of size x size as 3 bytes a pixel, rows from the top.
std::vector<std::uint8_t> iconPixels(const spriteart::Sheet& sheet, int size) {
    const int zoom = size / BOX;
    const int margin = (size - BOX * zoom) / 2;
    const Part* part = nullptr;
    for (const Part& p : PARTS)
        if (!part && size <= p.maxSize) part = &p;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint32_t c = PALETTE[BOARD_ATTRIBUTE];
            if (part) {
                c = reducedPixel(sheet, *part, size, x, y);
            } else if (x >= margin && y >= margin && (x - margin) / zoom < BOX && (y - margin) / zoom < BOX) {
                c = boxColour(sheet, (x - margin) / zoom, (y - margin) / zoom);
            }
            rgb.push_back(static_cast<std::uint8_t>(c >> 16));
            rgb.push_back(static_cast<std::uint8_t>(c >> 8));
            rgb.push_back(static_cast<std::uint8_t>(c));
        }
    }
    return rgb;
}

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A Windows icon file of PNG pictures of these sizes: the header, one entry a
// picture (a size of 256 written as 0), then the PNG files.
std::vector<std::uint8_t> icoFile(const spriteart::Sheet& sheet, const std::vector<int>& sizes) {
    std::vector<std::vector<std::uint8_t>> pngs;
    // With an alpha channel (opaque): the pictures of an icon are 32 bits a
    // pixel, as the entries say; Wine shows one of 24 bits with red and blue
    // swapped.
    for (int size : sizes) {
        const std::vector<std::uint8_t> rgb = iconPixels(sheet, size);
        std::vector<std::uint8_t> rgba;
        rgba.reserve(rgb.size() / 3 * 4);
        for (std::size_t i = 0; i < rgb.size(); i += 3) rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
        pngs.push_back(encodePng(size, size, rgba, 4));
    }
    std::vector<std::uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon
    put16(out, static_cast<unsigned>(sizes.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]));
        out.push_back(static_cast<std::uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]));
        out.push_back(0);  // no palette
        out.push_back(0);  // reserved
        put16(out, 1);     // colour planes
        put16(out, 32);    // bits a pixel
        put32(out, static_cast<std::uint32_t>(pngs[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(pngs[i].size());
    }
    for (const auto& png : pngs) out.insert(out.end(), png.begin(), png.end());
    return out;
}

// A C++ source holding the icon's pixels as 4 bytes a pixel (red, green,
// blue, opaque alpha), for a window that sets its own icon.
std::string iconSource(const spriteart::Sheet& sheet, int size) {
    const std::vector<std::uint8_t> rgb = iconPixels(sheet, size);
    std::string out = "// Generated by nemotas-icon from ZUBA.CHR: the window's icon.\n"
                      "#include \"platform/hosts/window_icon.h\"\n\n"
                      "const int WINDOW_ICON_SIZE = " + std::to_string(size) + ";\n"
                      "const unsigned char WINDOW_ICON_RGBA[] = {";
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        if (i % 3 == 0) out += (i % 24 == 0) ? "\n   " : "";
        out += " " + std::to_string(rgb[i]) + ",";
        if (i % 3 == 2) out += " 255,";
    }
    return out + "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc >= 2 && argv[1][0] == '-' ? argv[1] : "";
    if (!((mode.empty() && argc == 4) || (mode == "--ico" && argc == 4) || (mode == "--source" && argc == 5))) {
        std::cerr << "usage: nemotas-icon IN.CHR SIZE OUT.png\n"
                     "       nemotas-icon --ico IN.CHR OUT.ico\n"
                     "       nemotas-icon --source IN.CHR SIZE OUT.cpp\n";
        return 2;
    }
    const std::string in = mode.empty() ? argv[1] : argv[2];
    const std::string out = argv[argc - 1];
    const int size = mode == "--ico" ? 256 : std::atoi(argv[mode.empty() ? 2 : 3]);
    if (size < SMALLEST || size > 1024) {
        std::cerr << "nemotas-icon: SIZE must be " << SMALLEST << " to 1024\n";
        return 2;
    }
    std::string reason;
    std::string text;
    if (readWholeFile(in, text, 1 << 20, reason) != WholeRead::Read) {
        std::cerr << "nemotas-icon: cannot read " << in << (reason.empty() ? "" : ": " + reason) << "\n";
        return 1;
    }
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    spriteart::Sheet sheet{};
    std::string error;
    if (!spriteart::decode(bytes, sheet, &error)) {
        std::cerr << in << ": " << error << "\n";
        return 1;
    }
    if (mode == "--ico") {
        const std::vector<std::uint8_t> ico = icoFile(sheet, ICO_SIZES);
        if (!writeWholeFile(out, std::string(ico.begin(), ico.end()), reason)) {
            std::cerr << "nemotas-icon: cannot write " << out << ": " << reason << "\n";
            return 1;
        }
        return 0;
    }
    if (mode == "--source") {
        if (!writeWholeFile(out, iconSource(sheet, size), reason)) {
            std::cerr << "nemotas-icon: cannot write " << out << ": " << reason << "\n";
            return 1;
        }
        return 0;
    }
    if (!writePng(out, size, size, iconPixels(sheet, size), &error)) {
        std::cerr << "nemotas-icon: " << error << "\n";
        return 1;
    }
    return 0;
}

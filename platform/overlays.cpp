// The colour marks and the dead-end line (see overlays.h).
#include "platform/overlays.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/machine.h"
#include "platform/platform.h"

namespace {

// Nothing of a mark is farther than this from its centre.
constexpr int MARK_RADIUS = 7;
constexpr std::uint32_t MARK = 0x000000;
constexpr std::uint32_t EDGE = 0xFFFFFF;

// A five-pointed star, pointing up: inside the polygon of its ten corners.
bool insideStar(int dx, int dy) {
    constexpr double PI = 3.14159265358979323846;
    constexpr double OUTER = MARK_RADIUS + 0.6, INNER = 3.1;
    double px[10], py[10];
    for (int k = 0; k < 10; ++k) {
        const double r = k % 2 ? INNER : OUTER, a = -PI / 2 + k * PI / 5;
        px[k] = r * std::cos(a);
        py[k] = r * std::sin(a) + 0.6;  // its weight a little down, as the eye sets a star
    }
    bool in = false;
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > dy) != (py[j] > dy) && dx < (px[j] - px[i]) * (dy - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
    return in;
}

// Whether the pixel (dx, dy) from the centre of the mark of this colour is
// inside it.
bool insideMark(int colour, int dx, int dy) {
    constexpr int R = MARK_RADIUS;
    if (std::abs(dx) > R || std::abs(dy) > R) return false;
    const int ax = std::abs(dx), ay = std::abs(dy);
    switch (colour) {
    case 1: return dx * dx + dy * dy <= R * R + 3;                 // blue: a circle
    case 2: return ax < R && ay < R;                               // green: a square
    case 3: return ax + ay <= R;                                   // cyan: a diamond
    case 4: return dy < R && (2 * R - 1) * ax <= R * (dy + R);     // red: a triangle, pointing up
    case 5: return ax <= 2 || ay <= 2;                             // magenta: a cross
    case 6: return insideStar(dx, dy);                             // yellow: a star
    default: return false;
    }
}

// The centre of a piece's mark on the screen: clear of the box's edge by two
// pixels, the white edge inside it.
void markCentre(const PieceBox& p, int& x, int& y) {
    x = p.x + p.w - 3 - MARK_RADIUS - 1;
    y = p.y + p.h - 3 - MARK_RADIUS - 1;
}

// A colour's mark as it is drawn, worked out once: each pixel of the square
// around the centre is outside, the shape, or its white edge (outside the
// shape, touching it, diagonals too).
constexpr int REACH = MARK_RADIUS + 1, SIDE = 2 * REACH + 1;
enum class MarkPixel : std::uint8_t { Outside, Shape, Edge };
using MarkPicture = std::array<MarkPixel, SIDE * SIDE>;

const MarkPicture& markPicture(int colour) {
    static const std::array<MarkPicture, 7> pictures = [] {
        std::array<MarkPicture, 7> all{};
        for (int c = 1; c <= 6; ++c)
            for (int dy = -REACH; dy <= REACH; ++dy)
                for (int dx = -REACH; dx <= REACH; ++dx) {
                    MarkPixel& p = all[c][(dy + REACH) * SIDE + dx + REACH];
                    if (insideMark(c, dx, dy)) {
                        p = MarkPixel::Shape;
                        continue;
                    }
                    for (int ny = -1; ny <= 1; ++ny)
                        for (int nx = -1; nx <= 1; ++nx)
                            if (insideMark(c, dx + nx, dy + ny)) p = MarkPixel::Edge;
                }
        return all;
    }();
    return pictures[colour >= 1 && colour <= 6 ? colour : 0];
}

}  // namespace

void drawMarks(std::vector<std::uint32_t>& frame, const std::vector<PieceBox>& pieces) {
    if (frame.size() != static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT) return;
    for (const PieceBox& p : pieces) {
        if (p.w < SIDE || p.h < SIDE || p.x < 0 || p.y < 0 || p.x + p.w > SCREEN_WIDTH || p.y + p.h > SCREEN_HEIGHT)
            continue;
        const int right = p.x + p.w - 1, bottom = p.y + p.h - 1;
        if (pixelAttribute(p.x, p.y) != p.colour || pixelAttribute(right, p.y) != p.colour ||
            pixelAttribute(p.x, bottom) != p.colour || pixelAttribute(right, bottom) != p.colour)
            continue;
        int cx = 0, cy = 0;
        markCentre(p, cx, cy);
        const MarkPicture& picture = markPicture(p.colour);
        for (int dy = -REACH; dy <= REACH; ++dy)
            for (int dx = -REACH; dx <= REACH; ++dx) {
                const MarkPixel m = picture[(dy + REACH) * SIDE + dx + REACH];
                if (m == MarkPixel::Outside) continue;
                frame[static_cast<std::size_t>(cy + dy) * SCREEN_WIDTH + (cx + dx)] = m == MarkPixel::Edge ? EDGE : MARK;
            }
    }
}

std::vector<PieceBox> markedPieces(const GameNews& news) {
    if (news.kind == GameNews::Kind::Cleared) return {};
    return news.pieces;
}

bool watchedAfter(const GameNews& news) {
    if (news.moves <= 0) return false;
    switch (news.kind) {
    case GameNews::Kind::Moved:
    case GameNews::Kind::Restored:
    case GameNews::Kind::HelpGone:
    case GameNews::Kind::MessageGone: return true;
    default: return false;
    }
}

HintView deadEndView() {
    HintView v;
    v.line = "no clear from here: undo";
    v.outlook = Outlook::DeadEnd;
    return v;
}

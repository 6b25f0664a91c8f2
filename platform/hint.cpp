// The hint's provider and the picture of a hint over a frame (see hint.h).
#include "platform/hint.h"

#include <algorithm>
#include <cstdlib>

#include "platform/font.h"
#include "platform/platform.h"

namespace {

HintTaskMaker maker = nullptr;

constexpr std::uint32_t MARK = 0xFFFF00;     // the hint's own yellow
constexpr std::uint32_t EDGE = 0x000000;     // its black outline
constexpr std::uint32_t LETTERS = 0xFFFFFF;
constexpr int LINE_X = 8;           // the lines' left edge
constexpr int LINE_PITCH = 22;      // a label's height and a gap

class Canvas {
public:
    explicit Canvas(std::vector<std::uint32_t>& frame) : frame_(frame) {}
    void set(int x, int y, std::uint32_t colour) {
        if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) return;
        frame_[static_cast<std::size_t>(y) * SCREEN_WIDTH + x] = colour;
    }
    void fill(int x, int y, int w, int h, std::uint32_t colour) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) set(i, j, colour);
    }
    // A ring of `width` pixels just outside the rectangle, edged in black on
    // both sides; the rectangle itself stays as it is.
    void frameAround(int x, int y, int w, int h, int width) {
        ring(x - width - 1, y - width - 1, w + 2 * width + 2, h + 2 * width + 2, width + 2, EDGE);
        ring(x - width, y - width, w + 2 * width, h + 2 * width, width, MARK);
    }
    void ring(int x, int y, int w, int h, int width, std::uint32_t colour) {
        fill(x, y, w, width, colour);
        fill(x, y + h - width, w, width, colour);
        fill(x, y, width, h, colour);
        fill(x + w - width, y, width, h, colour);
    }
    // Text in the machine's 8 x 16 letters on a black box with a yellow edge.
    void label(int x, int y, const std::string& text) {
        const int w = 8 * static_cast<int>(text.size()) + 8, h = 20;
        x = std::clamp(x, 0, SCREEN_WIDTH - w);
        y = std::clamp(y, 0, SCREEN_HEIGHT - h);
        fill(x, y, w, h, MARK);
        fill(x + 1, y + 1, w - 2, h - 2, EDGE);
        for (std::size_t k = 0; k < text.size(); ++k) {
            const std::uint8_t* glyph = halfGlyph(static_cast<std::uint8_t>(text[k]));
            for (int row = 0; row < 16; ++row)
                for (int bit = 0; bit < 8; ++bit)
                    if (glyph[row] & (0x80 >> bit)) set(x + 4 + 8 * static_cast<int>(k) + bit, y + 2 + row, LETTERS);
        }
    }

private:
    std::vector<std::uint32_t>& frame_;
};

// An arrow from the box's edge out along the direction: a shaft and a head,
// yellow on black, drawn in the direction's own frame (along, across).
void arrow(Canvas& c, const HintView& v) {
    const int cx = v.boxX + v.boxW / 2, cy = v.boxY + v.boxH / 2;
    int ax = 0, ay = 0;  // the unit step along the arrow
    switch (v.direction) {
    case 1: ay = -1; break;
    case 2: ax = 1; break;
    case 3: ay = 1; break;
    case 4: ax = -1; break;
    default: return;
    }
    const int half = (ax != 0 ? v.boxW : v.boxH) / 2;
    // A pixel (along, across) of the arrow, along from the box's centre.
    auto inside = [&](int along, int across, int grow) {
        const int from = half - 10;             // starts inside the box
        const int shaftEnd = half + 14, tip = half + 30;
        if (along < from - grow || along > tip + grow) return false;
        if (along <= shaftEnd) return std::abs(across) <= 3 + grow;
        return std::abs(across) <= (tip - along) * 10 / 16 + grow;
    };
    for (const int grow : {1, 0})
        for (int along = half - 12; along <= half + 32; ++along)
            for (int across = -12; across <= 12; ++across)
                if (inside(along, across, grow))
                    c.set(cx + ax * along - ay * across, cy + ay * along + ax * across, grow ? EDGE : MARK);
}

}  // namespace

void setHintTasks(HintTaskMaker make) { maker = make; }
std::unique_ptr<HintTask> makeHintTask() { return maker ? maker() : nullptr; }
bool hintsGiven() { return maker != nullptr; }

HintView thinkingView() {
    HintView v;
    v.line = "Hint: thinking...";
    return v;
}

void drawHint(std::vector<std::uint32_t>& frame, const HintView& v) {
    if (frame.size() != static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT) return;
    Canvas c(frame);
    if (v.piece) {
        c.frameAround(v.boxX, v.boxY, v.boxW, v.boxH, 3);
        arrow(c, v);
        if (!v.presses.empty()) {
            // Beside the box, on the side away from the arrow where there is room.
            const bool below = v.direction != 3 && v.boxY + v.boxH + 26 < SCREEN_HEIGHT;
            c.label(v.boxX - 4, below ? v.boxY + v.boxH + 6 : v.boxY - 26, v.presses);
        }
    }
    if (!v.line.empty()) c.label(LINE_X, 0, v.line);
}

void drawNote(std::vector<std::uint32_t>& frame, const std::string& line, int place) {
    if (frame.size() != static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT || line.empty()) return;
    Canvas c(frame);
    const std::size_t room = static_cast<std::size_t>(SCREEN_WIDTH - 2 * LINE_X) / 8 - 1;
    std::string rest = line;
    for (int row = place; !rest.empty(); ++row) {
        std::size_t cut = rest.size();
        if (cut > room) {
            cut = rest.rfind(' ', room);
            if (cut == std::string::npos || cut == 0) cut = room;
        }
        c.label(LINE_X, row * LINE_PITCH, rest.substr(0, cut));
        rest.erase(0, cut);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    }
}

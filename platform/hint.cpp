// The hint's tasks and the picture of a hint over a frame (see hint.h).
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
    void label(const ScreenRect& r, const std::string& text) {
        fill(r.x, r.y, r.w, r.h, MARK);
        fill(r.x + 1, r.y + 1, r.w - 2, r.h - 2, EDGE);
        for (std::size_t k = 0; k < text.size(); ++k) {
            const std::uint8_t* glyph = halfGlyph(static_cast<std::uint8_t>(text[k]));
            for (int row = 0; row < 16; ++row)
                for (int bit = 0; bit < 8; ++bit)
                    if (glyph[row] & (0x80 >> bit)) set(r.x + 4 + 8 * static_cast<int>(k) + bit, r.y + 2 + row, LETTERS);
        }
    }

private:
    std::vector<std::uint32_t>& frame_;
};

// The parts of a hint: the frame's ring, the gap that keeps the parts
// apart, the arrow's size, a label's height and padding.
constexpr int RING = 3;                  // the frame's yellow, with a black pixel on each side
constexpr int FRAME_OUT = RING + 1;      // how far the frame reaches out of the box
constexpr int GAP = 2;
constexpr int SHAFT = 14, HEAD = 16;     // the arrow's lengths
constexpr int SHAFT_HALF = 3, HEAD_HALF = 10;
constexpr int LABEL_H = 20, LABEL_PAD = 4, GLYPH_W = 8;

// The unit step along a direction (1 up, 2 right, 3 down, 4 left).
bool stepOf(int direction, int& ax, int& ay) {
    ax = direction == 2 ? 1 : direction == 4 ? -1 : 0;
    ay = direction == 3 ? 1 : direction == 1 ? -1 : 0;
    return ax != 0 || ay != 0;
}

// The arrow starts a gap beyond the frame, counted from the box's centre.
int arrowFrom(const HintView& v, int ax) { return (ax != 0 ? v.boxW : v.boxH) / 2 + FRAME_OUT + GAP; }

// An arrow out of the frame along the direction: a shaft and a head, yellow
// on black, drawn in the direction's own frame (along, across).
void arrow(Canvas& c, const HintView& v) {
    int ax = 0, ay = 0;
    if (!stepOf(v.direction, ax, ay)) return;
    const int cx = v.boxX + v.boxW / 2, cy = v.boxY + v.boxH / 2;
    const int from = arrowFrom(v, ax), shaftEnd = from + SHAFT, tip = shaftEnd + HEAD;
    // A pixel (along, across) of the arrow, along from the box's centre.
    auto inside = [&](int along, int across, int grow) {
        if (along < from - grow || along > tip + grow) return false;
        if (along <= shaftEnd) return std::abs(across) <= SHAFT_HALF + grow;
        return std::abs(across) <= (tip - along) * HEAD_HALF / HEAD + grow;
    };
    for (const int grow : {1, 0})
        for (int along = from - 1; along <= tip + 1; ++along)
            for (int across = -HEAD_HALF - 1; across <= HEAD_HALF + 1; ++across)
                if (inside(along, across, grow))
                    c.set(cx + ax * along - ay * across, cy + ay * along + ax * across, grow ? EDGE : MARK);
}

ScreenRect arrowRect(const HintView& v) {
    int ax = 0, ay = 0;
    if (!stepOf(v.direction, ax, ay)) return {};
    const int cx = v.boxX + v.boxW / 2, cy = v.boxY + v.boxH / 2;
    const int near = arrowFrom(v, ax) - 1, far = arrowFrom(v, ax) + SHAFT + HEAD + 1, across = HEAD_HALF + 1;
    if (ax > 0) return {cx + near, cy - across, far - near + 1, 2 * across + 1};
    if (ax < 0) return {cx - far, cy - across, far - near + 1, 2 * across + 1};
    if (ay > 0) return {cx - across, cy + near, 2 * across + 1, far - near + 1};
    return {cx - across, cy - far, 2 * across + 1, far - near + 1};
}

// The label of the presses beside the frame: away from the arrow where there
// is room, else at one of its two other sides, else beyond the arrow's tip;
// the first place that stays on the screen and meets no other part.
ScreenRect labelRect(const HintView& v, const ScreenRect& frame, const ScreenRect& arr,
                     const std::vector<ScreenRect>& lines) {
    const int w = GLYPH_W * static_cast<int>(v.presses.size()) + 2 * LABEL_PAD;
    const int cx = v.boxX + v.boxW / 2, cy = v.boxY + v.boxH / 2;
    const int x = std::clamp(cx - w / 2, 0, SCREEN_WIDTH - w), y = std::clamp(cy - LABEL_H / 2, 0, SCREEN_HEIGHT - LABEL_H);
    const ScreenRect below{x, frame.y + frame.h + GAP, w, LABEL_H}, above{x, frame.y - GAP - LABEL_H, w, LABEL_H};
    const ScreenRect right{frame.x + frame.w + GAP, y, w, LABEL_H}, left{frame.x - GAP - w, y, w, LABEL_H};
    std::vector<ScreenRect> places;
    switch (v.direction) {
    case 1: places = {below, left, right, {x, arr.y - GAP - LABEL_H, w, LABEL_H}}; break;
    case 2: places = {left, below, above, {arr.x + arr.w + GAP, y, w, LABEL_H}}; break;
    case 3: places = {above, left, right, {x, arr.y + arr.h + GAP, w, LABEL_H}}; break;
    default: places = {right, below, above, {arr.x - GAP - w, y, w, LABEL_H}}; break;
    }
    for (const ScreenRect& p : places) {
        bool clear = p.onScreen() && !p.meets(frame) && !p.meets(arr);
        for (const ScreenRect& l : lines) clear = clear && !p.meets(l);
        if (clear) return p;
    }
    return places.front();
}

// A line's words in rows of the host's line area: a word longer than a row
// is cut at the row's end, or, with `wholeWords`, goes on in the next row.
std::vector<std::string> rowsOfLine(const std::string& line, bool wholeWords) {
    const ScreenRect& area = hostLineArea();
    const std::size_t columns = static_cast<std::size_t>(std::max(1, (area.w - 2 * LABEL_PAD) / GLYPH_W));
    std::string row, word;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] != ' ') {
            word += line[i];
            continue;
        }
        if (!row.empty() && row.size() + 1 + word.size() > columns) {
            texts.push_back(row);
            row.clear();
        }
        for (; wholeWords && word.size() > columns; word.erase(0, columns)) texts.push_back(word.substr(0, columns));
        if (!word.empty()) row += (row.empty() ? "" : " ") + word.substr(0, columns);
        word.clear();
    }
    if (!row.empty()) texts.push_back(row);
    return texts;
}

// Row k of the host's line area (and below it, past its last).
ScreenRect lineRow(int k) {
    const ScreenRect& area = hostLineArea();
    return {area.x, area.y + k * (LABEL_H + GAP), area.w, LABEL_H};
}

// The line's words in rows of the host's line area, as many as it holds.
void layOutLine(const std::string& line, HintLayout& out) {
    const int rows = std::max(1, (hostLineArea().h + GAP) / (LABEL_H + GAP));
    std::vector<std::string> texts = rowsOfLine(line, false);
    if (static_cast<int>(texts.size()) > rows) texts.resize(static_cast<std::size_t>(rows));
    for (std::size_t k = 0; k < texts.size(); ++k) {
        out.lineRows.push_back(lineRow(static_cast<int>(k)));
        out.lineTexts.push_back(texts[k]);
    }
}

ScreenRect lineArea{8, 0, 624, 2 * LABEL_H + GAP};

}  // namespace

bool ScreenRect::onScreen() const { return x >= 0 && y >= 0 && x + w <= SCREEN_WIDTH && y + h <= SCREEN_HEIGHT; }

void setHostLineArea(const ScreenRect& area) { lineArea = area; }
const ScreenRect& hostLineArea() { return lineArea; }

void setHintTasks(HintTaskMaker make) { maker = make; }
std::unique_ptr<HintTask> makeHintTask() { return maker ? maker() : nullptr; }
bool hintsGiven() { return maker != nullptr; }

HintView thinkingView() {
    HintView v;
    v.line = "Hint: thinking...";
    return v;
}

HintLayout layOutHint(const HintView& v) {
    HintLayout out;
    if (!v.line.empty()) layOutLine(v.line, out);
    if (!v.piece) return out;
    out.frame = {v.boxX - FRAME_OUT, v.boxY - FRAME_OUT, v.boxW + 2 * FRAME_OUT, v.boxH + 2 * FRAME_OUT};
    out.arrow = arrowRect(v);
    if (!v.presses.empty()) out.label = labelRect(v, out.frame, out.arrow, out.lineRows);
    return out;
}

void drawHint(std::vector<std::uint32_t>& frame, const HintView& v) {
    if (frame.size() != static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT) return;
    Canvas c(frame);
    const HintLayout layout = layOutHint(v);
    if (v.piece) {
        c.frameAround(v.boxX, v.boxY, v.boxW, v.boxH, RING);
        arrow(c, v);
        if (!v.presses.empty()) c.label(layout.label, v.presses);
    }
    for (std::size_t k = 0; k < layout.lineRows.size(); ++k) c.label(layout.lineRows[k], layout.lineTexts[k]);
}

std::vector<ScreenRect> noteRows(const std::string& line, std::vector<std::string>* texts) {
    const std::vector<std::string> rows = rowsOfLine(line, true);
    std::vector<ScreenRect> out;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        ScreenRect r = lineRow(static_cast<int>(k));
        r.y = std::min(r.y, SCREEN_HEIGHT - LABEL_H);  // rows past the screen's foot stay on it
        out.push_back(r);
    }
    if (texts) *texts = rows;
    return out;
}

void drawNote(std::vector<std::uint32_t>& frame, const std::string& line) {
    if (frame.size() != static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT) return;
    Canvas c(frame);
    std::vector<std::string> texts;
    const std::vector<ScreenRect> rows = noteRows(line, &texts);
    for (std::size_t k = 0; k < rows.size(); ++k) c.label(rows[k], texts[k]);
}

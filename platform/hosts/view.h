// The picture in a window: where the 640 x 400 screen goes in an output of
// some size, at whole multiples or in the sharp fill mode, and the sharp
// fill's scaling (the largest whole multiple, then one smooth step).
#pragma once
#include <cstdint>
#include <vector>

namespace view {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The picture's height in screen pixels before scaling: 400, or 480 with
// 4:3 pixels (each 1.2 times taller, as on the old monitors).
int pictureHeight(bool tallPixels);

// Where the picture goes in an output of width x height, centred. Whole
// multiples: the largest whole scale that fits (below 1x it shrinks to fit,
// keeping its shape). Fill: as large as fits, keeping the shape.
Rect place(int width, int height, bool tallPixels, bool fill);

// The sharp fill along one axis, from `source` pixels to `target` >= source:
// every source pixel becomes a block of floor(target / source) output pixels
// of its own colour, and the pixels left over are spread evenly over the
// boundaries, each a half-and-half blend of its two neighbours.
// Output pixel i shows source pixel index[i], mixed with index[i] + 1 by
// next[i] / 256. Below 1x it picks the nearest pixel.
struct AxisMap {
    std::vector<int> index;
    std::vector<int> next;  // 0..255
};
AxisMap sharpAxis(int source, int target);

// ---- the window's size ----

struct Size {
    int w = 0, h = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// The largest whole scale, at most `most`, at which a window showing the
// picture (640 x pictureHeight, times the scale) inside its frame (the
// borders and title bar the window system adds, frame.w x frame.h in all)
// fits the work area; 1 when not even that fits, as a window is never
// smaller than 1x. The window opens at fittingScale(work, frame, false).
int fittingScale(Size work, Size frame, bool tallPixels, int most = 1 << 20);

// The window's size across changes of the picture's shape (F10): the window
// takes the new shape at the scale the player had chosen, or the largest
// below it that fits; when the shape comes back, the window comes back to
// the size the player had given it. Sizes are of the picture's part of the
// window (the client area), without the frame.
class WindowSize {
public:
    // The window opened at this size.
    void opened(Size client) { chosen_ = set_ = client; chosenTall_ = false; }
    // The size for the picture's new shape, the window being now of client
    // (a size other than the one given last is the player's own choice).
    Size reshaped(Size client, bool tallPixels, Size work, Size frame);

private:
    Size chosen_;             // the size the player chose (or the window opened at)
    bool chosenTall_ = false; // the picture's shape then
    Size set_{-1, -1};        // the size given last
};

// Scales a 640 x 400 frame (words of four bytes, in any byte order) to width x
// height by the sharp fill, into out (row by row). The maps are cached for the last size.
class SharpScaler {
public:
    void scale(const std::vector<std::uint32_t>& frame, int width, int height, std::vector<std::uint32_t>& out);

private:
    int width_ = 0, height_ = 0;
    AxisMap xs_, ys_;
    std::vector<std::uint32_t> rows_;  // the frame scaled across: 400 rows of width_
};

}  // namespace view

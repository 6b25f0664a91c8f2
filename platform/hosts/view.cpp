// The picture in a window (see view.h).
#include "platform/hosts/view.h"

#include <algorithm>

#include "platform/platform.h"

namespace view {

// Works out where the 640 x 400 picture goes in an output, what size its window takes when the
// pixel shape changes, and how a frame is scaled by the sharp fill. Placing and window sizes both
// start from the picture's height, 400 or 480 with tall pixels. The scaler turns each axis into a
// map of source pixels and blend weights, keeps both maps while the output size stays the same,
// and blends across first, then down.
int pictureHeight(bool tallPixels) { return tallPixels ? SCREEN_HEIGHT * 6 / 5 : SCREEN_HEIGHT; }

Rect place(int width, int height, bool tallPixels, bool fill) {
    const int w = SCREEN_WIDTH;
    const int h = pictureHeight(tallPixels);
    Rect r;
    // The tighter axis decides: 1920 x 1080 with square pixels gives min(3, 2) = 2, so 1280 x 800
    // at (320, 140). With fill the height limits instead, giving 1728 x 1080 at (96, 0).
    const int scale = std::min(width / w, height / h);
    if (scale >= 1 && !fill) {
        r.w = w * scale;
        r.h = h * scale;
    } else if (static_cast<std::int64_t>(width) * h <= static_cast<std::int64_t>(height) * w) {
        r.w = width;
        r.h = static_cast<int>(static_cast<std::int64_t>(width) * h / w);
    } else {
        r.h = height;
        r.w = static_cast<int>(static_cast<std::int64_t>(height) * w / h);
    }
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

int fittingScale(Size work, Size frame, bool tallPixels, int most) {
    const int h = pictureHeight(tallPixels);
    const int across = (work.w - frame.w) / SCREEN_WIDTH;
    const int down = (work.h - frame.h) / h;
    return std::max(1, std::min({across, down, most}));
}

Size WindowSize::reshaped(Size client, bool tallPixels, Size work, Size frame) {
    // set_ holds the last size given out, so a client equal to it is this class's own result and
    // leaves chosen_ alone. Otherwise a window shrunk to fit would replace the size to come back
    // to.
    if (!(client == set_)) {
        // Sized by the player (or the window system) since: that is the
        // size wanted, at the shape the picture had.
        chosen_ = client;
        // Relies on being called once the shape has flipped: the shape before is then the opposite
        // of the new one.
        chosenTall_ = !tallPixels;
    }
    const bool fits = chosen_.w + frame.w <= work.w && chosen_.h + frame.h <= work.h;
    if (tallPixels == chosenTall_ && fits) {
        set_ = chosen_;
        return set_;
    }
    // The scale the picture had in the chosen size (at least 1).
    const int chosenScale = std::max(1, std::min(chosen_.w / SCREEN_WIDTH, chosen_.h / pictureHeight(chosenTall_)));
    // Chosen 1280 x 800 has scale 2; if the work area has room for only one 480-high picture, the
    // window becomes 640 x 480.
    const int scale = fittingScale(work, frame, tallPixels, chosenScale);
    set_ = Size{SCREEN_WIDTH * scale, pictureHeight(tallPixels) * scale};
    return set_;
}

AxisMap sharpAxis(int source, int target) {
    AxisMap m;
    if (source <= 0 || target <= 0) return m;
    m.index.reserve(target);
    m.next.reserve(target);
    if (target < source) {
        for (int i = 0; i < target; ++i) {
            m.index.push_back(static_cast<int>(static_cast<std::int64_t>(i) * source / target));
            m.next.push_back(0);
        }
        return m;
    }
    const int whole = target / source;
    const int extra = target - whole * source;  // < source: at most one per boundary
    int given = 0;
    for (int k = 0; k < source; ++k) {
        for (int j = 0; j < whole; ++j) {
            m.index.push_back(k);
            m.next.push_back(0);
        }
        // Spread the extra pixels evenly over the source - 1 boundaries.
        if (k + 1 < source && extra > 0) {
            // The count due by this boundary grows by at most one each time and ends at exactly
            // extra, so the map gets target entries. For 4 to 10, due runs 0, 1, 2 and the indices
            // are 0 0 1 1 1 2 2 2 3 3, the third 1 and third 2 being blends.
            const int due = static_cast<int>(static_cast<std::int64_t>(k + 1) * extra / (source - 1));
            if (due > given) {
                ++given;
                m.index.push_back(k);
                m.next.push_back(128);
            }
        }
    }
    return m;
}

namespace {

// Two pixels mixed by the share of the second (of 256), in each of the four
// bytes, so that it serves any byte order (0xRRGGBB, a canvas's R, G, B, A);
// the fill's half-and-half blend, (a + b + 1) / 2, in one step for all bytes.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, int ofB) {
    if (ofB == 0) return a;
    if (ofB == 128) return (a | b) - ((a ^ b) & 0xFEFEFEFEu) / 2;
    const auto ofA = static_cast<std::uint32_t>(256 - ofB);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= ((ca * ofA + cb * static_cast<std::uint32_t>(ofB) + 128) >> 8) << shift;
    }
    return out;
}

}  // namespace

void SharpScaler::scale(const std::vector<std::uint32_t>& frame, int width, int height,
                        std::vector<std::uint32_t>& out) {
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        xs_ = sharpAxis(SCREEN_WIDTH, width);
        ys_ = sharpAxis(SCREEN_HEIGHT, height);
    }
    out.resize(static_cast<std::size_t>(width) * height);
    rows_.resize(static_cast<std::size_t>(width) * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const std::uint32_t* from = frame.data() + y * SCREEN_WIDTH;
        std::uint32_t* to = rows_.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const int i = xs_.index[x];
            // The neighbour is read even at weight 0, so the clamp keeps the last column's read
            // inside its row.
            to[x] = mix(from[i], from[std::min(i + 1, SCREEN_WIDTH - 1)], xs_.next[x]);
        }
    }
    for (int y = 0; y < height; ++y) {
        const int j = ys_.index[y];
        const std::uint32_t* a = rows_.data() + static_cast<std::size_t>(j) * width;
        std::uint32_t* to = out.data() + static_cast<std::size_t>(y) * width;
        const int ofB = ys_.next[y];
        if (ofB == 0) {
            std::copy(a, a + width, to);
            continue;
        }
        const std::uint32_t* b = rows_.data() + static_cast<std::size_t>(std::min(j + 1, SCREEN_HEIGHT - 1)) * width;
        for (int x = 0; x < width; ++x) to[x] = mix(a[x], b[x], ofB);
    }
}

}  // namespace view

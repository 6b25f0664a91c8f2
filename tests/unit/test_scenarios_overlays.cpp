// Whole-game runs with the window's toggles by their script words: the
// colour marks tell the six colours apart in a greyscale copy of the picture
// as shown, the machine's own picture never changes for them, and the
// dead-end watch says so after a move that leaves no clear, and only then.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "screen/geometry.h"
#include "tests/support/case_name.h"
#include "tests/support/headless_run.h"

using namespace testrun;

namespace {

using Pixels = std::vector<unsigned char>;
using Shape = std::set<std::pair<int, int>>;

class ShownPicture : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        useShippedSprites();
    }
    Pixels picture(const std::string& name) {
        Pixels p = pngPixels(readFile(name));
        EXPECT_EQ(p.size(), 640u * 400 * 3) << name;
        return p;
    }
};

// A greyscale copy: the luma of each pixel, as a monochrome screen or a
// player who cannot tell the hues apart would see it.
std::vector<int> greyscale(const Pixels& rgb) {
    std::vector<int> grey(rgb.size() / 3);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = (299 * rgb[3 * i] + 587 * rgb[3 * i + 1] + 114 * rgb[3 * i + 2]) / 1000;
    return grey;
}

// The mark a greyscale picture shows on the piece in this box: the largest
// patch of black in the box's lower right quarter that is ringed all round by
// white (a piece's colour, whatever it is, is neither), as offsets from its
// own corner; empty when there is none.
Shape markIn(const std::vector<int>& grey, const Rect& box) {
    constexpr int BLACK = 20, WHITE = 235;
    const int x0 = box.x + (box.dx + 1) / 2, y0 = box.y + (box.dy + 1) / 2;
    const int x1 = box.x + box.dx, y1 = box.y + box.dy;
    auto at = [&](int x, int y) { return grey[static_cast<std::size_t>(y) * 640 + x]; };
    std::set<std::pair<int, int>> seen;
    Shape best;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (at(x, y) >= BLACK || seen.count({x, y})) continue;
            std::vector<std::pair<int, int>> patch, todo{{x, y}};
            seen.insert({x, y});
            bool ringed = true;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                patch.push_back({px, py});
                for (const auto& [nx, ny] : {std::pair{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}}) {
                    if (nx < x0 || ny < y0 || nx > x1 || ny > y1) {
                        ringed = false;
                        continue;
                    }
                    if (at(nx, ny) < BLACK) {
                        if (seen.insert({nx, ny}).second) todo.push_back({nx, ny});
                    } else if (at(nx, ny) <= WHITE) {
                        ringed = false;
                    }
                }
            }
            if (!ringed || patch.size() <= best.size()) continue;
            int left = 640, top = 400;
            for (const auto& [px, py] : patch) {
                left = std::min(left, px);
                top = std::min(top, py);
            }
            best.clear();
            for (const auto& [px, py] : patch) best.insert({px - left, py - top});
        }
    return best;
}

// Colour c index i at 4(c-1) + 2(i-1) of piecePos.
Cell pieceAt(const std::string& state, int colour, int index) {
    const auto p = stateNumbers(state, "piecePos");
    const std::size_t at = 4 * (colour - 1) + 2 * (index - 1);
    if (p.size() < at + 2) return {0, 0};
    return {static_cast<std::int16_t>(p[at]), static_cast<std::int16_t>(p[at + 1])};
}

// The shape the greyscale picture shows for each colour; a failure where the
// two pieces of a colour differ, a piece has none, or two colours look alike.
std::map<int, Shape> shapesByColour(const std::vector<int>& grey, const std::string& state) {
    std::map<int, Shape> shapes;
    std::set<Shape> distinct;
    for (int c = 1; c <= 6; ++c) {
        SCOPED_TRACE(c);
        const Shape a = markIn(grey, pieceBox(pieceAt(state, c, 1)));
        const Shape b = markIn(grey, pieceBox(pieceAt(state, c, 2)));
        EXPECT_GE(a.size(), 60u) << "no mark to read on piece 1";
        EXPECT_EQ(a, b) << "the two pieces of a colour differ";
        shapes[c] = a;
        distinct.insert(a);
    }
    EXPECT_EQ(distinct.size(), 6u) << "two colours look alike in grey";
    return shapes;
}

TEST_F(ShownPicture, GreyscaleTellsTheSixColoursApartByTheirMarks) {
    // Colour 1 in the open, the others side by side on the bottom rows,
    // Nemo-chan on colour 1.
    useStages({colourOneStage(34, 64, 11, 12)});
    const Result r = run("MARKS shown:a.png state:a.json UP shown:b.png state:b.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::map<int, Shape> before = shapesByColour(greyscale(picture("a.png")), readFile("a.json"));
    // The marks go with the pieces that moved, each colour keeping its shape.
    ASSERT_NE(pieceAt(readFile("b.json"), 1, 1), pieceAt(readFile("a.json"), 1, 1));
    EXPECT_EQ(shapesByColour(greyscale(picture("b.png")), readFile("b.json")), before);
}

// Off, the picture as shown is the machine's picture, pixel for pixel; on,
// the machine's picture (screen:) is still what it was.
TEST_F(ShownPicture, OffChangesNoPixelAndScreenIsTheMachinesPicture) {
    useStages({colourOneStage(34, 64, 11, 12)});
    ASSERT_EQ(run("UP screen:off.png shown:off_shown.png\n").status, 0);
    ASSERT_EQ(run("MARKS MARKS WATCH WATCH UP shown:twice.png\n").status, 0);
    ASSERT_EQ(run("MARKS WATCH UP screen:on.png shown:on_shown.png\n").status, 0);
    const Pixels off = picture("off.png");
    EXPECT_EQ(picture("off_shown.png"), off);
    EXPECT_EQ(picture("twice.png"), off);
    EXPECT_EQ(picture("on.png"), off);
    EXPECT_NE(picture("on_shown.png"), off);
}

// Colour 1 of this board clears in 7 moves; DOWN (colour 1's first piece
// down, its partner held by the wall) leaves none, RIGHT (its partner held by
// a rock) keeps one. The other colours stand packed in the top left corner.
StageSpec deadEndStage() {
    StageSpec s;
    s.goals = {64, 81};
    s.pieces = {14, 71, 11, 21, 31, 41, 51, 12, 22, 32, 42, 52};
    s.obstacles = {61, 62, 13, 23, 33, 43, 53, 48, 67, 57};
    return s;
}

struct WatchCase {
    const char* what;
    const char* keys;
    bool said;
};
void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.what; }

class Watch : public ShownPicture, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(Watch, SaysSoOnlyWhereNoClearIsLeft) {
    useStages({deadEndStage()});
    const Result r = run(std::string(GetParam().keys) + " shown:shown.png screen:screen.png\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Pixels shown = picture("shown.png"), screen = picture("screen.png");
    EXPECT_EQ(shown != screen, GetParam().said);
    // The line stands at the top, over the picture.
    std::size_t lowest = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i] != screen[i]) lowest = std::max(lowest, i / 3 / 640);
    EXPECT_LT(lowest, 24u) << "a pixel changed below the line";
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, Watch,
    ::testing::Values(WatchCase{"a move into a dead end", "WATCH DOWN", true},
                      WatchCase{"a move that keeps a clear", "WATCH RIGHT", false},
                      WatchCase{"the same move with the watch off", "DOWN", false},
                      WatchCase{"turned on and off again", "WATCH WATCH DOWN", false},
                      WatchCase{"turned on after the move", "DOWN WATCH", false},
                      WatchCase{"the other piece into a dead end", "WATCH RETURN DOWN", true},
                      WatchCase{"the key list over a dead end", "WATCH DOWN HELP", false},
                      WatchCase{"a key after the dead end", "WATCH DOWN SPACE", true}),
    NamedByWhat());

}  // namespace

// Where the parts of a hint go over the picture: the frame, the arrow, the
// label of the presses and the line never meet and stay on the screen, for
// every piece a move can start from, every way it can go and every run of
// presses that can lead to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hint.h"
#include "screen/geometry.h"

namespace {

// "Space x3", "Return, Space x5": the presses as the view names them.
std::string run(const char* name, int n) { return n == 0 ? "" : n == 1 ? name : std::string(name) + " x" + std::to_string(n); }
std::vector<std::string> pressTexts() {
    std::vector<std::string> out;
    for (int spaces = 0; spaces <= 5; ++spaces)
        for (int returns = 0; returns <= 5; ++returns) {
            const std::string s = run("Space", spaces), r = run("Return", returns);
            out.push_back(s.empty() ? r : r.empty() ? s : s + ", " + r);
            if (!s.empty() && !r.empty()) out.push_back(r + ", " + s);
        }
    return out;
}

// The view of a piece at cell (x, y) that moves the given way.
HintView viewAt(int x, int y, int direction, const std::string& presses, const std::string& line) {
    const Rect box = pieceBox({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    HintView v;
    v.piece = true;
    v.boxX = box.x;
    v.boxY = box.y;
    v.boxW = box.dx + 1;
    v.boxH = box.dy + 1;
    v.direction = direction;
    v.presses = presses;
    v.line = line;
    return v;
}

struct HintLayoutTest : ::testing::Test {
    void SetUp() override { setHostLineArea({PANEL_GAP.x, PANEL_GAP.y, PANEL_GAP.dx + 1, PANEL_GAP.dy + 1}); }
};

TEST_F(HintLayoutTest, NoPartMeetsAnotherAndAllStayOnTheScreen) {
    const std::string lines[] = {"Hint: 5 moves to go (fewest)", "Hint: about 163 to go (not proved fewest)",
                                 "Hint: thinking..."};
    // The board's cells: the host's lines stay clear of all of them.
    const ScreenRect board{0, 0, 8 * CELL_PITCH, 8 * CELL_PITCH};
    const int steps[5][2] = {{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (const std::string& line : lines)
        for (int x = 1; x <= 8; ++x)
            for (int y = 1; y <= 8; ++y)
                for (int direction = 1; direction <= 4; ++direction) {
                    // A piece never moves into the wall ring around the board.
                    const int toX = x + steps[direction][0], toY = y + steps[direction][1];
                    if (toX < 1 || toX > 8 || toY < 1 || toY > 8) continue;
                    for (const std::string& presses : pressTexts()) {
                        const HintLayout l = layOutHint(viewAt(x, y, direction, presses, line));
                        const std::string where = "cell " + std::to_string(x) + "," + std::to_string(y) + " way " +
                                                  std::to_string(direction) + " presses '" + presses + "' line '" + line + "'";
                        std::vector<ScreenRect> parts{l.frame, l.arrow};
                        if (!presses.empty()) {
                            ASSERT_EQ(l.label.w, 8 * static_cast<int>(presses.size()) + 8) << where;
                            parts.push_back(l.label);
                        }
                        ASSERT_FALSE(l.lineRows.empty()) << where;
                        std::string shown;
                        for (std::size_t k = 0; k < l.lineRows.size(); ++k) {
                            parts.push_back(l.lineRows[k]);
                            EXPECT_FALSE(l.lineRows[k].meets(board)) << where;
                            shown += (k ? " " : "") + l.lineTexts[k];
                        }
                        EXPECT_EQ(shown, line) << "the whole line shows: " << where;
                        for (std::size_t i = 0; i < parts.size(); ++i) {
                            EXPECT_TRUE(parts[i].onScreen()) << "part " << i << ", " << where;
                            for (std::size_t j = i + 1; j < parts.size(); ++j)
                                EXPECT_FALSE(parts[i].meets(parts[j])) << "parts " << i << " and " << j << ", " << where;
                        }
                    }
                }
}

// The label goes away from the arrow where there is room: below a piece that
// moves up, above one that moves down, and at a side where the edge of the
// screen leaves no room (a top-row piece moving down).
TEST_F(HintLayoutTest, TheLabelStandsAwayFromTheArrow) {
    auto layout = [](int x, int y, int direction) {
        return layOutHint(viewAt(x, y, direction, "Space x3", "Hint: 3 moves to go (fewest)"));
    };
    const HintLayout up = layout(4, 4, 1), down = layout(4, 4, 3), topDown = layout(4, 1, 3), bottomUp = layout(4, 8, 1);
    EXPECT_GE(up.label.y, up.frame.y + up.frame.h);           // below
    EXPECT_LE(down.label.y + down.label.h, down.frame.y);     // above
    EXPECT_LT(up.arrow.y, up.frame.y);
    EXPECT_GT(down.arrow.y, down.frame.y);
    // The top row: no room above, so beside the frame.
    EXPECT_TRUE(topDown.label.x + topDown.label.w <= topDown.frame.x || topDown.label.x >= topDown.frame.x + topDown.frame.w);
    // The bottom row: no room below, so beside the frame, clear of the arrowhead.
    EXPECT_TRUE(bottomUp.label.x + bottomUp.label.w <= bottomUp.frame.x || bottomUp.label.x >= bottomUp.frame.x + bottomUp.frame.w);
}

}  // namespace

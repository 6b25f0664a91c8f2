// The colour marks over a frame: six shapes that tell the colours apart
// without their hue, drawn only where the graphics plane shows a piece's box
// in its colour, never into the planes; and when the dead-end watch looks.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "platform/machine.h"
#include "platform/overlays.h"
#include "platform/platform.h"

namespace {

// Boxes of the game's size, 46 x 46, each on a cell of its own.
PieceBox boxAt(int colour, int column, int row) { return {colour, 8 + 48 * column, 9 + 48 * row, 46, 46}; }

void fill(const PieceBox& b, int attribute) { fillBox(b.x, b.y, b.w - 1, b.h - 1, attribute); }

std::vector<std::uint32_t> composed() {
    std::vector<std::uint32_t> frame;
    composeFrame(frame);
    return frame;
}

struct Marks : ::testing::Test {
    void SetUp() override {
        resetMachine();
        openGameScreen();
        clearScreen();
        fillBox(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 15);  // the board's grey
    }
    void TearDown() override { resetMachine(); }
};

bool inside(const PieceBox& b, int x, int y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

// What the marks changed of the frame inside a box: its black and its white
// pixels, as offsets from the box's corner.
struct Mark {
    std::set<std::pair<int, int>> black, white;
};
Mark markOf(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after, const PieceBox& b) {
    Mark m;
    for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * SCREEN_WIDTH + x;
            if (before[i] == after[i]) continue;
            if (after[i] == 0x000000) m.black.insert({x - b.x, y - b.y});
            else if (after[i] == 0xFFFFFF) m.white.insert({x - b.x, y - b.y});
            else ADD_FAILURE() << "a pixel of neither black nor white at " << x << "," << y;
        }
    return m;
}

TEST_F(Marks, SixColoursSixShapesEachEdgedInWhiteInsideItsBox) {
    std::vector<PieceBox> pieces;
    for (int c = 1; c <= 6; ++c) {
        pieces.push_back(boxAt(c, c, 1));
        fill(pieces.back(), c);
    }
    const std::vector<std::uint32_t> before = composed();
    const std::uint64_t generation = screenGeneration();
    std::vector<std::uint32_t> frame = before;
    drawMarks(frame, pieces);
    EXPECT_EQ(screenGeneration(), generation);  // over the picture, never into the planes
    std::set<std::set<std::pair<int, int>>> shapes;
    for (int c = 1; c <= 6; ++c) {
        SCOPED_TRACE(c);
        const Mark m = markOf(before, frame, pieces[c - 1]);
        EXPECT_GE(m.black.size(), 60u) << "too small to read";
        shapes.insert(m.black);
        // The black shape is ringed in white: every neighbour of a black
        // pixel, diagonals too, is black or white, so that it reads on any
        // colour; and it keeps clear of the box's edge.
        for (const auto& [x, y] : m.black)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const std::pair<int, int> n{x + dx, y + dy};
                    EXPECT_TRUE(m.black.count(n) || m.white.count(n)) << n.first << "," << n.second;
                }
        for (const auto& [x, y] : m.white) {
            EXPECT_TRUE(x > 0 && y > 0 && x < pieces[c - 1].w - 1 && y < pieces[c - 1].h - 1) << x << "," << y;
            // In the box's lower right quarter, where the character leaves the box plain.
            EXPECT_TRUE(x >= pieces[c - 1].w / 2 && y >= pieces[c - 1].h / 2) << x << "," << y;
        }
    }
    // Nothing changes outside the boxes.
    int outside = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            bool inBox = false;
            for (const PieceBox& p : pieces) inBox = inBox || inside(p, x, y);
            const std::size_t i = static_cast<std::size_t>(y) * SCREEN_WIDTH + x;
            outside += !inBox && frame[i] != before[i];
        }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(shapes.size(), 6u) << "two colours share a shape";
}

// A mark only where the plane shows the box in the piece's colour at all
// four corners: not for a box of another colour, an empty cell, or a box
// carried two pixels along by a slide, whichever way.
TEST_F(Marks, OnlyWhereTheBoxShowsInItsColour) {
    const PieceBox at = boxAt(3, 3, 3);
    const struct {
        const char* what;
        int dx, dy;
        int attribute;
        bool marked;
    } cases[] = {
        {"at rest", 0, 0, 3, true},       {"another colour", 0, 0, 4, false}, {"no box", 0, 0, -1, false},
        {"sliding right", 2, 0, 3, false}, {"sliding left", -2, 0, 3, false}, {"sliding up", 0, -2, 3, false},
        {"sliding down", 0, 2, 3, false},  {"one pixel off", 1, 1, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fillBox(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 15);
        if (c.attribute >= 0) fill({c.attribute, at.x + c.dx, at.y + c.dy, at.w, at.h}, c.attribute);
        const std::vector<std::uint32_t> before = composed();
        std::vector<std::uint32_t> frame = before;
        drawMarks(frame, {at});
        EXPECT_EQ(frame != before, c.marked);
    }
}

TEST(Overlays, TheNewsThatTheWatchLooksAfterAndTheMarksFollow) {
    using K = GameNews::Kind;
    const struct {
        K kind;
        int moves;
        bool watched;
    } cases[] = {
        {K::Moved, 1, true},     {K::Moved, 0, false},       {K::SetUp, 0, false},   {K::Cleared, 5, false},
        {K::HelpShown, 3, false}, {K::HelpGone, 3, true},    {K::HelpGone, 0, false}, {K::Message, 2, false},
        {K::MessageGone, 2, true},
    };
    const std::vector<PieceBox> pieces{boxAt(1, 1, 1), boxAt(2, 2, 2)};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const GameNews news{c.kind, 0, c.moves, pieces};
        EXPECT_EQ(watchedAfter(news), c.watched);
        // While a stage's clear covers the board, no piece is marked.
        EXPECT_EQ(markedPieces(news).size(), c.kind == K::Cleared ? 0u : pieces.size());
    }
    EXPECT_EQ(deadEndView().outlook, Outlook::DeadEnd);
    EXPECT_FALSE(deadEndView().line.empty());
}

}  // namespace

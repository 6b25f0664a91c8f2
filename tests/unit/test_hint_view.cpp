// What the picture shows of a hint over the position it was asked for: the
// piece the presses lead to, the presses by their keys' names, the way it
// goes, and the line of each kind of answer.
#include <gtest/gtest.h>

#include <string>

#include "flow/hint.h"
#include "screen/geometry.h"
#include "solver/hint_codec.h"

namespace {

// Twelve pieces in the top two rows: colour c's pieces at (c, 1) and (c, 2).
solver::Position twelvePieces() {
    solver::Position p;
    for (std::int16_t c = 1; c <= 6; ++c) {
        p.layout.piecePos[c][1] = {c, 1};
        p.layout.piecePos[c][2] = {c, 2};
        p.layout.board[c][1] = c;
        p.layout.board[c][2] = c;
    }
    p.selected = {1, 1};
    return p;
}

std::string answer(solver::HintKind kind, int moves, int bound, const std::string& keys) {
    solver::Hint h;
    h.kind = kind;
    h.moves = moves;
    h.lowerBound = bound;
    h.keys = keys;
    return solver::hintText(h);
}

TEST(HintView, ThePressesLeadToThePieceThatMovesFirst) {
    const struct {
        const char* keys;
        const char* presses;
        Cell piece;       // where the piece that moves stands
        int direction;
    } cases[] = {
        {"P", "", {1, 1}, 3},
        {" P", "Space", {2, 1}, 3},            // Space: the next colour, the same index
        {"      P", "Space x6", {1, 2}, 3},     // round the colours to colour 1's other piece
        {"\rP", "Return", {1, 2}, 3},           // Return: the other piece of colour 1
        {"  M", "Space x2", {3, 1}, 2},
        {"  \rK", "Space x2, Return", {3, 2}, 4},
        {"\r   H", "Return, Space x3", {4, 2}, 1},
    };
    for (const auto& c : cases) {
        GameHint hint(twelvePieces());
        const HintView v = hint.view(answer(solver::HintKind::Found, 9, 4, c.keys));
        ASSERT_TRUE(v.piece) << c.keys;
        const Rect box = pieceBox(c.piece);
        EXPECT_EQ(v.boxX, box.x) << c.presses;
        EXPECT_EQ(v.boxY, box.y) << c.presses;
        EXPECT_EQ(v.presses, c.presses);
        EXPECT_EQ(v.direction, c.direction) << c.presses;
    }
}

TEST(HintView, TheLineOfEachKindOfAnswer) {
    const struct {
        std::string answer;
        const char* line;
        bool piece;
    } cases[] = {
        {answer(solver::HintKind::Fewest, 23, 23, "H"), "Hint: 23 moves to go (fewest)", true},
        {answer(solver::HintKind::Fewest, 1, 1, "H"), "Hint: 1 move to go (fewest)", true},
        {answer(solver::HintKind::Found, 30, 21, " H"), "Hint: about 30 to go (not proved fewest)", true},
        {answer(solver::HintKind::Unsolvable, -1, -1, ""), "Hint: no clear from here", false},
        {answer(solver::HintKind::None, -1, -1, ""), "Hint: none found in time", false},
        {"", "Hint: none found in time", false},
        {"not a hint", "Hint: none found in time", false},
    };
    for (const auto& c : cases) {
        GameHint hint(twelvePieces());
        const HintView v = hint.view(c.answer);
        EXPECT_EQ(v.line, c.line) << c.answer;
        EXPECT_EQ(v.piece, c.piece) << c.answer;
    }
}

// The runner's hint:FILE: the solver's fields and the game's words, read
// back by the same codec.
TEST(HintView, TheReportCarriesTheAnswerAndItsWords) {
    GameHint hint(twelvePieces());
    const std::string report = hint.report(answer(solver::HintKind::Fewest, 2, 2, " \rPH"));
    solver::Hint back;
    ASSERT_TRUE(solver::readHintText(report, back)) << report;
    EXPECT_EQ(back.kind, solver::HintKind::Fewest);
    EXPECT_EQ(back.moves, 2);
    EXPECT_EQ(back.keys, " \rPH");
    EXPECT_NE(report.find("\"script\": \"SPACE RETURN DOWN UP\""), std::string::npos) << report;
    EXPECT_NE(report.find("\"line\": \"Hint: 2 moves to go (fewest)\""), std::string::npos) << report;
}

}  // namespace

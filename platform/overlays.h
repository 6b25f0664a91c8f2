// The host's pictures over the game's beside the hint: the colour marks on
// the pieces and the dead-end watch's line, and when the watch looks. Drawn
// over a composed frame, never into the old machine's planes.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/hint.h"
#include "platform/host.h"

// Each piece's mark, one of six shapes that differ in outline (circle,
// square, diamond, triangle, cross, star) for the piece colours 1 to 6,
// black with a white edge so that it reads on every colour, in the lower
// right corner of its box (which the character's picture leaves plain); only where the graphics plane shows the piece's box
// in its colour at all four corners, so that a piece under way in a slide,
// or gone, has no mark.
void drawMarks(std::vector<std::uint32_t>& frame, const std::vector<PieceBox>& pieces);

// The pieces that carry marks after this news: none while a stage's clear
// covers the board.
std::vector<PieceBox> markedPieces(const GameNews& news);

// Whether the dead-end watch looks at the position after this news: a board
// with moves made on it, after a key, an undo or a redo, or once a dialog
// has gone.
bool watchedAfter(const GameNews& news);

// What the picture shows when the watch has proved that no clear is left.
HintView deadEndView();

// Where a board cell's things stand on the 640 x 400 screen: one place for
// the 48-pixel pitch and every offset from it.
#pragma once
#include "rules/move_rule.h"

// A rectangle as the drawing calls take it: a first corner and a second
// corner relative to it, both included.
struct Rect {
    int x = 0;
    int y = 0;
    int dx = 0;
    int dy = 0;
};

struct Point {
    int x = 0;
    int y = 0;
};

constexpr int CELL_PITCH = 48;

// The piece box, 46 x 46 in the piece's colour; neighbouring boxes keep a
// 2-pixel gap.
constexpr Rect pieceBox(Cell c) { return {CELL_PITCH * c.x - 40, CELL_PITCH * c.y - 39, 45, 45}; }

// The character's 40 x 40 picture, put by OR inside the piece box.
constexpr Point characterAt(Cell c) { return {CELL_PITCH * c.x - 38, CELL_PITCH * c.y - 38}; }

// The obstacle's 40 x 40 picture, put over whatever was there.
constexpr Point obstacleAt(Cell c) { return {CELL_PITCH * c.x - 36, CELL_PITCH * c.y - 36}; }

// A slide carries the piece box with the gap around it: each step moves the
// picture by exactly that margin, so every put wipes the trail of the last.
constexpr int SLIDE_MARGIN = 2;
constexpr int SLIDE_STEP = SLIDE_MARGIN;
constexpr Rect slideArea(Cell c) {
    const Rect box = pieceBox(c);
    return {box.x - SLIDE_MARGIN, box.y - SLIDE_MARGIN, box.dx + 2 * SLIDE_MARGIN, box.dy + 2 * SLIDE_MARGIN};
}

// The text position of a cell's goal mark: its inner 4 x 2 text cells.
constexpr int goalMarkRow(Cell c) { return 3 * c.y - 1; }
constexpr int goalMarkColumn(Cell c) { return 6 * c.x - 3; }

// The right-hand panel: its texts start at PANEL_COLUMN; the best-score
// table's heading stands on TABLE_HEADING_ROW and stage n's best on the row
// below it by n; "HELPで操作説明" on the bottom row.
constexpr int PANEL_COLUMN = 54;
constexpr int TABLE_HEADING_ROW = 14;
constexpr int tableRowOf(int stage) { return TABLE_HEADING_ROW + stage; }
constexpr int HELP_CAPTION_ROW = 25;

// The right-hand panel's gap between the move count's box (down to y 162)
// and the score table's (from y 209), as wide as the panels' boxes: free for
// the whole run, where a host writes its lines over the picture (two rows of
// 23 letters).
constexpr Rect PANEL_GAP{418, 164, 194, 41};

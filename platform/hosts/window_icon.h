// The window's own icon, drawn from ZUBA.CHR at build time (nemotas-icon
// --source): WINDOW_ICON_SIZE squared pixels of 4 bytes, red, green, blue and
// alpha, rows from the top.
#pragma once

extern const int WINDOW_ICON_SIZE;
extern const unsigned char WINDOW_ICON_RGBA[];

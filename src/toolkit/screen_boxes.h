#pragma once
// Double-line framed boxes, the title bar and the opening of a screen. Boxes are cut
// to the 25 x 80 grid.

#include <string_view>

#include "toolkit/toolkit.h"

// The banner written on the title bar's grey row.
inline constexpr std::string_view TitleBanner =
    "LINE-SWEEP  -  strips the blanks from the ends of text lines";
// The quit hint on row 25 of every screen with a title bar.
inline constexpr std::string_view QuitHint = " ESC = QUIT PROGRAM ";

// A double-line frame over columns left to right - 1, rows top to bottom; on the inner
// rows a one-column margin in frameAttribute inside each side, the rest in
// fillAttribute. Leaves the cursor hidden.
void drawBox(Toolkit& tk, int top, int left, int bottom, int right, int frameAttribute,
             int fillAttribute);
// The red frame on rows 1-3 (column 80 untouched), the grey bar with the banner on
// row 2 and the quit hint on row 25. Leaves the cursor hidden.
void showTitleBar(Toolkit& tk);
// How every dialogue and per-file screen begins: white on blue with a light blue
// border, the screen cleared, then the title bar.
void beginScreen(Toolkit& tk);

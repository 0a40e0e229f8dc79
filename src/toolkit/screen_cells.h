#pragma once
// Cell writing shared by the toolkit's operations: runs of cells in row order, cut
// to the grid. Coordinates are computed in 64 bits so that no argument overflows.

#include <cstdint>
#include <string_view>

#include "toolkit/toolkit.h"

// The linear cell index of (row, column) in row order; off the grid it is below 0 or
// at least ScreenRows * ScreenColumns.
inline int64_t cellIndex(int64_t row, int64_t column) {
  return (row - 1) * ScreenColumns + (column - 1);
}

// `count` cells of `code` from (row, column) in row order.
void putRun(Toolkit& tk, int64_t row, int64_t column, int64_t count, uint8_t code,
            uint8_t attribute);
// The bytes of text from (row, column) in row order.
void putText(Toolkit& tk, std::string_view text, int64_t row, int64_t column, uint8_t attribute);
// Hides the cursor, as every printAt does first.
void hideCursor(Toolkit& tk);

#pragma once
// Direct text into the cells, centring, and printAt. Rows are 1-25, columns 1-80;
// column 0 centres.
//
// Nothing here ever writes outside the 25 x 80 grid. Text runs on in row order (the
// cell after row r, column 80 is row r+1, column 1) and cells that would fall before
// row 1 or after row 25, column 80 are dropped.

#include <string_view>

#include "toolkit/toolkit.h"

// Puts the bytes of text into consecutive cells from (row, column) with the low 8
// bits of attribute; the cursor is untouched.
void writeDirect(Toolkit& tk, std::string_view text, int row, int column, int attribute);
// The centred column for a text of `length`: 40 - length/2, half to even.
int centredColumn(int length);
// Where printAt leaves the cursor: hidden, or visible on a blank in attribute 15 just
// after the text (where a question waits for its answer).
enum class TextCursor { Hidden, After };

// Writes text at (row, column), column 0 centring it; returns the column used (the
// caller stores it back where it keeps the column). The cursor is hidden first, and
// shown after the text with TextCursor::After.
int printAt(Toolkit& tk, std::string_view text, int row, int column, int attribute,
            TextCursor cursor = TextCursor::Hidden);

#pragma once
// Saved rectangles of the screen, as popups use them. Rectangles are cut to the
// 25 x 80 grid.

#include <vector>

#include "toolkit/toolkit.h"

// Replaces buffer's contents with the cells of the rectangle, bounds included, row
// after row (the part on the grid only). Keeps the buffer's capacity.
void saveRect(Toolkit& tk, std::vector<Cell>& buffer, int top, int left, int bottom, int right);
// Puts cells saved by saveRect with the same rectangle back; a short buffer restores
// as many cells as it holds.
void restoreRect(Toolkit& tk, const std::vector<Cell>& buffer, int top, int left, int bottom,
                 int right);

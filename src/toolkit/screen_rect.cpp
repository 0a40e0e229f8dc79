// Saved rectangles of the screen, as popups use them.
#include "toolkit/screen_rect.h"

#include <algorithm>

#include "toolkit/screen_cells.h"

namespace {
// The rectangle cut to the grid; empty when it misses the grid.
struct GridRect {
  int top, left, bottom, right;
  // Bounds are inclusive, so top equal to bottom is still one row.
  bool empty() const { return top > bottom || left > right; }
};

GridRect onGrid(int top, int left, int bottom, int right) {
  // Rows 24-27 become 24-25, while rows 26-30 become 26-25, which empty() reports as a miss.
  return {std::max(top, 1), std::max(left, 1), std::min(bottom, ScreenRows),
          std::min(right, ScreenColumns)};
}
}  // namespace

void saveRect(Toolkit& tk, std::vector<Cell>& buffer, int top, int left, int bottom, int right) {
  // Cleared before the empty check, so a rectangle off the grid leaves no cells of an earlier save
  // behind.
  buffer.clear();
  const GridRect rect = onGrid(top, left, bottom, right);
  if (rect.empty()) return;
  for (int row = rect.top; row <= rect.bottom; ++row)
    for (int column = rect.left; column <= rect.right; ++column)
      buffer.push_back(tk.model.at(row, column));
}

void restoreRect(Toolkit& tk, const std::vector<Cell>& buffer, int top, int left, int bottom,
                 int right) {
  // The buffer holds no bounds, so the cells line up only when this cut matches the one saveRect
  // made.
  const GridRect rect = onGrid(top, left, bottom, right);
  if (rect.empty()) return;
  auto saved = buffer.begin();
  for (int row = rect.top; row <= rect.bottom; ++row)
    for (int column = rect.left; column <= rect.right && saved != buffer.end(); ++column)
      tk.model.at(row, column) = *saved++;
  ++tk.model.revision;
}

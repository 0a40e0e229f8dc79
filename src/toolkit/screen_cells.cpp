/*
 * Turns row and column into one linear index, clips the range to the grid and writes what is left;
 * the revision moves only when at least one cell was written.
 */
#include "toolkit/screen_cells.h"

#include <algorithm>

#include "toolkit/screen_console.h"

namespace {
constexpr int64_t GridCells = int64_t{ScreenRows} * ScreenColumns;
}

void putRun(Toolkit& tk, int64_t row, int64_t column, int64_t count, uint8_t code,
            uint8_t attribute) {
  const int64_t start = cellIndex(row, column);
  const int64_t first = std::max<int64_t>(start, 0);
  // A negative count gives an empty run. Five cells from row 25, column 79 span 1998 to 2003, cut
  // to 2000, so two are written.
  const int64_t last = std::min<int64_t>(start + std::max<int64_t>(count, 0), GridCells);
  if (first >= last) return;
  std::fill(tk.model.cells.begin() + first, tk.model.cells.begin() + last, Cell{code, attribute});
  ++tk.model.revision;
}

void putText(Toolkit& tk, std::string_view text, int64_t row, int64_t column, uint8_t attribute) {
  const int64_t start = cellIndex(row, column);
  const int64_t first = std::max<int64_t>(start, 0);
  const int64_t last = std::min<int64_t>(start + static_cast<int64_t>(text.size()), GridCells);
  if (first >= last) return;
  // Indexing by i - start drops the bytes before the grid: with start -2, cell 0 gets text[2].
  for (int64_t i = first; i < last; ++i)
    tk.model.cells[i] = Cell{static_cast<uint8_t>(text[i - start]), attribute};
  ++tk.model.revision;
}

void hideCursor(Toolkit& tk) {
  CursorPlacement hide;
  hide.visible = false;
  placeCursor(tk, hide);
}

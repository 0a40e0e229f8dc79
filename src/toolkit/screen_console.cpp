// Colours, the cleared screen and the cursor: the console state of the screen model.
#include "toolkit/screen_console.h"

#include <algorithm>
#include <cstdint>

#include "toolkit/screen_cells.h"

void setColors(Toolkit& tk, int foreground, int background, int border) {
  tk.model.foreground = foreground & 15;
  tk.model.background = background & 7;
  tk.model.border = border & 15;
  ++tk.model.revision;
}

void clearScreen(Toolkit& tk) {
  const auto attribute = static_cast<uint8_t>(tk.model.background * 16 + tk.model.foreground);
  tk.model.cells.fill(Cell{32, attribute});
  CursorPlacement home;
  home.row = 1;
  home.column = 1;
  placeCursor(tk, home);
  ++tk.model.revision;
}

void placeCursor(Toolkit& tk, const CursorPlacement& placement) {
  if (placement.row) tk.logicalRow = *placement.row;
  if (placement.column) tk.logicalColumn = *placement.column;
  CursorState& cursor = tk.model.cursor;
  if (placement.row || placement.column) {
    // The shown cursor follows the cells' row order and stays on the grid, so a
    // cursor placed just past column 80 sits where text there would go.
    const int64_t last = int64_t{ScreenRows} * ScreenColumns - 1;
    const int64_t index = std::clamp<int64_t>(cellIndex(tk.logicalRow, tk.logicalColumn), 0, last);
    cursor.row = static_cast<int>(index / ScreenColumns) + 1;
    cursor.column = static_cast<int>(index % ScreenColumns) + 1;
  }
  if (placement.visible) cursor.visible = *placement.visible;
  if (placement.startLine) cursor.startLine = *placement.startLine;
  if (placement.stopLine) cursor.stopLine = *placement.stopLine;
  ++tk.model.revision;
}

int cursorRow(const Toolkit& tk) { return tk.logicalRow; }

int cursorColumn(const Toolkit& tk) { return tk.logicalColumn; }

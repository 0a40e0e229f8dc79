#pragma once
// The console state of the screen model: colours, the cleared screen and the cursor.
// Rows are 1-25, columns 1-80.

#include <optional>

#include "toolkit/toolkit.h"

// An omitted member leaves that property of the cursor as it is.
struct CursorPlacement {
  std::optional<int> row{}, column{};
  std::optional<bool> visible{};
  std::optional<int> startLine{}, stopLine{};
};

// Foreground 0-15, background 0-7, border 0-15 (higher bits are dropped).
void setColors(Toolkit& tk, int foreground, int background, int border);
// Every cell a blank in background * 16 + foreground; the cursor to row 1, column 1.
void clearScreen(Toolkit& tk);
// Sets the given properties of the cursor; row and column also set the logical
// position.
void placeCursor(Toolkit& tk, const CursorPlacement& placement);
int cursorRow(const Toolkit& tk);
int cursorColumn(const Toolkit& tk);

#pragma once
// Where the 80 x 25 screen model stands on a terminal of a given size: whole from the
// top-left corner, without its first row on a terminal of 24 rows (that row holds only
// the top edge of the title bar's frame on every screen), or not at all on a smaller
// one, which shows the request to enlarge it instead.

#include <optional>
#include <string>

#include "toolkit/screen_model.h"

// The fewest rows and columns that show the screen.
constexpr int TerminalRowsNeeded = ScreenRows - 1;
constexpr int TerminalColumnsNeeded = ScreenColumns;

struct TerminalView {
  bool fits = false;   // the terminal shows the screen (else the enlarge request)
  int hiddenRows = 0;  // model rows left out at the top: 1 on 24 rows, else 0
};

// The view for a terminal of `lines` rows and `columns` columns.
TerminalView terminalViewFor(int lines, int columns);

// The terminal row (0 at the top) that shows model row `row` (1-25), or nothing when
// the view leaves it out.
std::optional<int> terminalRowFor(const TerminalView& view, int row);

// The one-line request shown while the terminal is too small: the size needed, the
// size it is, and the way out; shorter forms where the width is short, and narrower
// still the shortest form without its last words (never a word cut in two; nothing
// where not even the size needed fits).
std::string enlargeRequest(int lines, int columns);

// Direct text: writeDirect, centring and printAt.
#include "toolkit/screen_text.h"

#include <algorithm>
#include <climits>

#include "toolkit/colours.h"
#include "toolkit/screen_cells.h"
#include "toolkit/screen_console.h"

void writeDirect(Toolkit& tk, std::string_view text, int row, int column, int attribute) {
  putText(tk, text, row, column, static_cast<uint8_t>(attribute & 0xFF));
}

int centredColumn(int length) {
  // 40 - length / 2, a half sent to the even neighbour, so that odd lengths do not all
  // lean the same way. In whole numbers: the maths library would be loaded by every
  // run for this one rounding.
  if (length % 2 == 0) return 40 - length / 2;
  const int below = 39 - length / 2;
  return below % 2 == 0 ? below : below + 1;
}

int printAt(Toolkit& tk, std::string_view text, int row, int column, int attribute,
            TextCursor cursor) {
  hideCursor(tk);
  // Lengths past the int range are off the grid anyway; hold them where they cannot wrap.
  const int64_t length = std::min<int64_t>(static_cast<int64_t>(text.size()), INT_MAX / 2);
  if (column == 0) column = centredColumn(static_cast<int>(length));
  writeDirect(tk, text, row, column, attribute);
  if (cursor == TextCursor::After) {
    // The cursor blinks in a white-on-black blank whatever the text's own colours.
    const auto after = static_cast<int>(std::min<int64_t>(column + length, INT_MAX));
    writeDirect(tk, " ", row, after, Colour::WhiteOnBlack);
    CursorPlacement show;
    show.row = row;
    show.column = after;
    show.visible = true;
    placeCursor(tk, show);
  }
  return column;
}

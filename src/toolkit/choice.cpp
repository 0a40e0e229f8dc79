// The choice-key reader.
#include "toolkit/choice.h"

#include <string>

#include "ascii/ascii_case.h"
#include "toolkit/colours.h"
#include "toolkit/key_reader.h"
#include "toolkit/last_key.h"
#include "toolkit/screen_console.h"
#include "toolkit/screen_text.h"
#include "toolkit/sounds.h"

namespace {
const std::string EscapeKey = "\x1b";
const std::string F1Key{'\0', char{59}};
const std::string F10Key{'\0', char{68}};
}  // namespace

void askChoice(Toolkit& tk, std::string_view allowed) {
  tk.LastKey = LastKeyValue::Answered;
  const int row = cursorRow(tk);
  const int column = cursorColumn(tk);
  CursorPlacement show;
  show.row = row;
  show.column = column;
  show.visible = 1;
  placeCursor(tk, show);
  for (;;) {
    do {
      tk.KeyText = pollKey(tk);
    } while (tk.KeyText.empty());
    if (tk.KeyText == EscapeKey) {
      tk.LastKey = LastKeyValue::Escape;
      return;
    }
    if (tk.KeyText == F1Key) {
      tk.LastKey = LastKeyValue::F1;
      return;
    }
    if (tk.KeyText == F10Key) {
      tk.LastKey = LastKeyValue::F10;
      return;
    }
    upperAsciiInPlace(tk.KeyText);
    // Extended keys start with code 0, which no allowed set holds, so they beep.
    if (allowed.find(tk.KeyText) != std::string_view::npos) break;
    alertBeep(tk);
  }
  if (tk.KeyText == "\r" && allowed == YesNoEnter) tk.KeyText.assign(1, 'Y');
  if (tk.KeyText == "Y") printAt(tk, "Yes", row, column, Colour::WhiteOnBlack, 1);
  if (tk.KeyText == "N") printAt(tk, "No ", row, column, Colour::WhiteOnBlack, 1);
}

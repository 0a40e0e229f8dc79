// The choice-key reader.
#include "toolkit/choice.h"

#include <string>

#include "ascii/ascii_case.h"
#include "toolkit/colours.h"
#include "toolkit/key_reader.h"
#include "toolkit/screen_console.h"
#include "toolkit/screen_text.h"
#include "toolkit/sounds.h"

namespace {
const std::string EscapeKey = "\x1b";
// Built from two chars because a string literal would end at the zero; keyText gives special keys
// in this same form, so == matches them whole.
const std::string F1Key{'\0', char{59}};
const std::string F10Key{'\0', char{68}};
}  // namespace

Choice askChoice(Toolkit& tk, std::string_view allowed, std::string_view about) {
  Choice choice;
  // A reference into the result, so the early returns below already carry the key that ended the
  // wait.
  std::string& key = choice.KeyText;
  const int row = cursorRow(tk);
  const int column = cursorColumn(tk);
  CursorPlacement show;
  show.row = row;
  show.column = column;
  show.visible = true;
  placeCursor(tk, show);
  // Lives until the function returns, so the three unanswered ends also tell the console that the
  // wait is over.
  QuestionShown shown(tk, about);
  for (;;) {
    do {
      key = pollKey(tk);
    } while (key.empty());
    if (key == EscapeKey) {
      choice.end = ChoiceEnd::Escape;
      return choice;
    }
    if (key == F1Key) {
      choice.end = ChoiceEnd::F1;
      return choice;
    }
    if (key == F10Key) {
      choice.end = ChoiceEnd::F10;
      return choice;
    }
    upperAsciiInPlace(key);
    // Extended keys start with code 0, which no allowed set holds, so they beep.
    if (allowed.find(key) != std::string_view::npos) break;
    alertBeep(tk);
  }
  // Rewritten before the echo tests, so Enter prints "Yes" and the caller sees a plain "Y".
  if (key == "\r" && allowed == YesNoEnter) key.assign(1, 'Y');
  if (key == "Y") printAt(tk, "Yes", row, column, Colour::WhiteOnBlack, TextCursor::After);
  if (key == "N") printAt(tk, "No ", row, column, Colour::WhiteOnBlack, TextCursor::After);
  return choice;
}

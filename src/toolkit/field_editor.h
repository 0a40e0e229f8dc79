#pragma once
// The one-line field editor: insert and overtype, the PC editing keys and the
// control-key stand-ins, exit codes for the key that ended the edit.

#include <string>
#include <string_view>

#include "toolkit/keys.h"
#include "toolkit/toolkit.h"

// The key that ended an edit, as its exit code: Enter 13, Escape 27, Tab 9 (Tab exit)
// or Filled 0 (a field of length 0, or full with exit when full on). Any other key
// that ends an edit gives minus its scan code (specialKeyExit).
enum class ExitKey : int {
  Filled = 0,
  Tab = Key::Tab,
  Enter = Key::Enter,
  Escape = Key::Escape,
};

constexpr ExitKey specialKeyExit(int scanCode) { return ExitKey{-scanCode}; }

// fill's first character becomes the fill character (empty leaves it); each flag
// switches its option on or off.
void setEditorOptions(Toolkit& tk, std::string_view fill, bool exitOnOtherKeys, bool beepOnInvalid,
                      bool beepWhenFull);

// How an edit of a buffer ended: the key, and the length of the text now in it.
struct EditedText {
  ExitKey exitKey = ExitKey::Filled;
  int length = 0;  // 0 to the field length
};

// Edits buffer (its length is the field length) in place, starting with its first
// textLength bytes as the text (held to 0..field length); the field starts at the
// logical cursor position (cursorRow/cursorColumn). classMask picks the character
// classes that may be typed (1 letters, 2 digits, 4 other printable ASCII, 16 codes
// 128-255, 32 the blank; -1 all); with mustFill the edit cannot end before the field
// is full. Keys come from waitKey; the insert state is tk.insertMode, which Insert and
// Ctrl-V flip. The cursor shape and visibility found at the start are put back; the
// cursor stays in the field.
EditedText editText(Toolkit& tk, std::string& buffer, int textLength, int classMask, bool mustFill,
                    int attribute);

// The program's entry: edits text in a field of `length` at (row, column) with fill
// "-", exit on other special keys and both bells on. text comes back as typed (ESC
// included), cut to the field when it was longer. Returns the key that ended the edit.
ExitKey editField(Toolkit& tk, std::string& text, int length, int row, int column, int classMask,
                  bool mustFill, int attribute);

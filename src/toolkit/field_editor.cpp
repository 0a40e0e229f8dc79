#include "toolkit/field_editor.h"

#include <algorithm>

#include "ascii/ascii_case.h"
#include "toolkit/key_reader.h"
#include "toolkit/keys.h"
#include "toolkit/screen_console.h"
#include "toolkit/screen_text.h"

namespace {

constexpr int CtrlA = 1;
constexpr int CtrlC = 3;
constexpr int CtrlD = 4;
constexpr int CtrlE = 5;
constexpr int CtrlF = 6;
constexpr int CtrlG = 7;
constexpr int CtrlQ = 17;
constexpr int CtrlR = 18;
constexpr int CtrlS = 19;
constexpr int CtrlV = 22;
constexpr int CtrlX = 24;
constexpr int CtrlY = 25;

// Grey keys of an enhanced keyboard arrive as 224 with their scan code.
constexpr int GreyKeyPrefix = 224;

// One edit in progress: the field, its place on the screen and the cursor shapes.
struct FieldEdit {
  Toolkit& tk;
  std::string& buffer;
  int fieldLength = 0;
  // Length of the text in buffer. Between keys 0 <= p <= n <= fieldLength holds, and the iterator
  // arithmetic below relies on it.
  int n = 0;
  int p = 0;
  int classMask = 0;
  bool mustFill = false;
  int attribute = 0;
  int originRow = 1;
  int originColumn = 1;
  int insertStart = 0, insertStop = 7;
  int overtypeStart = 4, overtypeStop = 7;
};

// The class bit of a typed character; 0 for codes that belong to no class.
int characterClass(int c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 1;
  if (c >= '0' && c <= '9') return 2;
  if (c >= 33 && c <= 126) return 4;
  if (c >= 128 && c <= 255) return 16;
  if (c == ' ') return 32;
  return 0;
}

void drawField(FieldEdit& e) {
  std::string shown(e.buffer, 0, static_cast<size_t>(e.n));
  // The fill goes to the screen only: "AB" in a field of 5 with fill '-' shows as "AB---". An n
  // above fieldLength would turn the count into a huge size_t.
  shown.append(static_cast<size_t>(e.fieldLength - e.n), e.tk.editor.fill);
  writeDirect(e.tk, shown, e.originRow, e.originColumn, e.attribute & 0xFF);
}

// Cursor moves that leave visibility and shape alone, and shape changes that leave
// the position alone.
void moveCursor(Toolkit& tk, int row, int column) {
  CursorPlacement placement;
  placement.row = row;
  placement.column = column;
  placeCursor(tk, placement);
}

void shapeCursor(Toolkit& tk, bool visible, int startLine, int stopLine) {
  CursorPlacement placement;
  placement.visible = visible;
  placement.startLine = startLine;
  placement.stopLine = stopLine;
  placeCursor(tk, placement);
}

void placeFieldCursor(FieldEdit& e) {
  // At the end of a full field p is one past its cells; a field ending in column 80 then keeps the
  // cursor on 80 instead of 81.
  moveCursor(e.tk, e.originRow, std::min(e.originColumn + e.p, ScreenColumns));
}

// Shows the cursor in the shape of the keyboard's insert state.
void showModeCursor(FieldEdit& e) {
  const bool insert = e.tk.insertMode;
  shapeCursor(e.tk, true, insert ? e.insertStart : e.overtypeStart,
              insert ? e.insertStop : e.overtypeStop);
}

void redraw(FieldEdit& e) {
  drawField(e);
  placeFieldCursor(e);
}

void refuse(FieldEdit& e) {
  if (e.tk.editor.beepOnInvalid) e.tk.console.bell();
}

void deleteAtCursor(FieldEdit& e) {
  if (e.p >= e.n) return;
  std::copy(e.buffer.begin() + e.p + 1, e.buffer.begin() + e.n, e.buffer.begin() + e.p);
  e.buffer[static_cast<size_t>(e.n - 1)] = ' ';
  --e.n;
  redraw(e);
}

void deleteToEnd(FieldEdit& e) {
  std::fill(e.buffer.begin() + e.p, e.buffer.begin() + e.n, ' ');
  e.n = e.p;
  redraw(e);
}

// A word starts at a non-blank after a blank; only the blank separates words. The
// search stops at position 2, so a word at position 1 after one blank is passed over.
void wordLeft(FieldEdit& e) {
  int target = 0;
  for (int i = e.p - 1; i >= 2; --i) {
    if (e.buffer[i] != ' ' && e.buffer[i - 1] == ' ') {
      target = i;
      break;
    }
  }
  e.p = target;
  placeFieldCursor(e);
}

void wordRight(FieldEdit& e) {
  if (e.p >= e.n) return;
  // Without a further word the cursor goes to the end of the text: in "AB CD" 0 leads to 3, and 3
  // to 5.
  int target = e.n;
  for (int i = e.p + 1; i < e.n; ++i) {
    if (e.buffer[i] != ' ' && e.buffer[i - 1] == ' ') {
      target = i;
      break;
    }
  }
  e.p = target;
  placeFieldCursor(e);
}

void typeCharacter(FieldEdit& e, int c) {
  const EditorOptions& options = e.tk.editor;
  if (options.upperCase) c = upperAscii(c);
  if (e.p == e.fieldLength) {
    if (options.beepWhenFull) e.tk.console.bell();
    return;
  }
  if (e.classMask == 0) return;
  if ((characterClass(c) & e.classMask) == 0) {
    refuse(e);
    return;
  }
  if (e.tk.insertMode) {
    if (e.n == e.fieldLength) return;
    // Copies from the back because source and target overlap; the test above leaves a free cell
    // for the last character. "ACD" with p 1 and B typed gives "ABCD", n 4, p 2.
    std::copy_backward(e.buffer.begin() + e.p, e.buffer.begin() + e.n, e.buffer.begin() + e.n + 1);
    ++e.n;
  } else if (e.p == e.n) {
    ++e.n;
  }
  e.buffer[static_cast<size_t>(e.p)] = static_cast<char>(c);
  ++e.p;
  redraw(e);
}

// A key that would end the edit; false when mustFill refuses it.
bool mayEnd(FieldEdit& e) {
  // Holds for Enter, Escape, Tab and the special keys alike; the exit-when-full path needs no such
  // check, as n has reached fieldLength there.
  if (e.mustFill && e.n < e.fieldLength) {
    refuse(e);
    return false;
  }
  return true;
}

// A special key the editor does not use itself; true when it ends the edit.
bool otherSpecialKey(FieldEdit& e, int scan, ExitKey& exitCode) {
  const EditorOptions& options = e.tk.editor;
  if (options.exitOnOtherKeys || (scan == Scan::ShiftTab && options.tabExit)) {
    if (!mayEnd(e)) return false;
    exitCode = specialKeyExit(scan);
    return true;
  }
  refuse(e);
  return false;
}

// Acts on one special key; true when it ends the edit with exitCode.
bool specialKey(FieldEdit& e, int scan, ExitKey& exitCode) {
  switch (scan) {
    case Scan::Delete: deleteAtCursor(e); return false;
    case Scan::Left:
      if (e.p > 0) --e.p;
      placeFieldCursor(e);
      return false;
    case Scan::Right:
      if (e.p < e.n) ++e.p;
      placeFieldCursor(e);
      return false;
    case Scan::Home:
      e.p = 0;
      placeFieldCursor(e);
      return false;
    case Scan::End:
      e.p = e.n;
      placeFieldCursor(e);
      return false;
    case Scan::CtrlLeft: wordLeft(e); return false;
    case Scan::CtrlRight: wordRight(e); return false;
    case Scan::CtrlEnd: deleteToEnd(e); return false;
    // readKey has already flipped insertMode for this key, so only the cursor shape follows here;
    // a second flip would cancel the first.
    case Scan::Insert: showModeCursor(e); return false;
    default: return otherSpecialKey(e, scan, exitCode);
  }
}

// Acts on one character key; `prefixed` after Ctrl-Q. True when it ends the edit.
bool characterKey(FieldEdit& e, int c, bool prefixed, ExitKey& exitCode) {
  if ((c >= 32 && c <= 126) || (c >= 128 && c <= 255)) {
    typeCharacter(e, c);
    // Looks at the text length and not at whether the character was taken, so in a text that is
    // already full the next printable key ends the edit.
    if (e.tk.editor.exitWhenFull && e.n == e.fieldLength) {
      exitCode = ExitKey::Filled;
      return true;
    }
    return false;
  }
  // After Ctrl-Q, Ctrl-S and Ctrl-D mean Home and End instead of Left and Right; a control code
  // not listed here falls through to its unprefixed meaning.
  if (prefixed) {
    switch (c) {
      case CtrlS: return specialKey(e, Scan::Home, exitCode);
      case CtrlD: return specialKey(e, Scan::End, exitCode);
      case CtrlY: return specialKey(e, Scan::CtrlEnd, exitCode);
      default: break;
    }
  }
  switch (c) {
    case Key::Backspace:
    case Key::CtrlBackspace:
      if (e.p == 0) {
        refuse(e);
      } else {
        --e.p;
        deleteAtCursor(e);
      }
      return false;
    case CtrlG: return specialKey(e, Scan::Delete, exitCode);
    case CtrlS: return specialKey(e, Scan::Left, exitCode);
    case CtrlD: return specialKey(e, Scan::Right, exitCode);
    case CtrlA: return specialKey(e, Scan::CtrlLeft, exitCode);
    case CtrlF: return specialKey(e, Scan::CtrlRight, exitCode);
    case CtrlV:
      // Ctrl-V comes as a character, which readKey does not treat as Insert, so the flip is made
      // here.
      e.tk.insertMode = !e.tk.insertMode;
      showModeCursor(e);
      return false;
    // Up, Down, PageUp and PageDown have no case in specialKey; they go on to otherSpecialKey,
    // where they end the edit or are refused.
    case CtrlE: return specialKey(e, Scan::Up, exitCode);
    case CtrlX: return specialKey(e, Scan::Down, exitCode);
    case CtrlR: return specialKey(e, Scan::PageUp, exitCode);
    case CtrlC: return specialKey(e, Scan::PageDown, exitCode);
    case Key::Enter:
    case Key::Escape:
      if (!mayEnd(e)) return false;
      exitCode = c == Key::Enter ? ExitKey::Enter : ExitKey::Escape;
      return true;
    case Key::Tab:
      if (!e.tk.editor.tabExit) {
        refuse(e);
        return false;
      }
      if (!mayEnd(e)) return false;
      exitCode = ExitKey::Tab;
      return true;
    default:
      // Ctrl-Y alone, the unused control codes, and Ctrl-Q twice.
      refuse(e);
      return false;
  }
}

}  // namespace

// tabExit, exitWhenFull, upperCase and startPosition are left alone, so an edit through editField
// runs with whatever the Toolkit holds for them.
void setEditorOptions(Toolkit& tk, std::string_view fill, bool exitOnOtherKeys, bool beepOnInvalid,
                      bool beepWhenFull) {
  if (!fill.empty()) tk.editor.fill = fill.front();
  tk.editor.exitOnOtherKeys = exitOnOtherKeys;
  tk.editor.beepOnInvalid = beepOnInvalid;
  tk.editor.beepWhenFull = beepWhenFull;
}

EditedText editText(Toolkit& tk, std::string& buffer, int textLength, int classMask, bool mustFill,
                    int attribute) {
  FieldEdit e{.tk = tk, .buffer = buffer};
  e.fieldLength = static_cast<int>(buffer.size());
  if (e.fieldLength == 0) return {ExitKey::Filled, 0};
  // A text length outside the field would show or shift cells past the buffer.
  e.n = std::clamp(textLength, 0, e.fieldLength);
  // startPosition counts from 1, with 0 meaning the start: 3 gives p 2 in a longer text, and 9
  // with a text of 2 characters gives p 2, its end.
  e.p = tk.editor.startPosition != 0 ? std::clamp(tk.editor.startPosition - 1, 0, e.n) : 0;
  e.classMask = classMask;
  e.mustFill = mustFill;
  e.attribute = attribute;
  e.originRow = cursorRow(tk);
  e.originColumn = cursorColumn(tk);
  const CursorState saved = tk.model.cursor;
  if (tk.console.monochrome()) {
    e.insertStop = 13;
    e.overtypeStart = 10;
    e.overtypeStop = 13;
  }

  redraw(e);
  showModeCursor(e);

  ExitKey exitCode = ExitKey::Filled;
  bool ended = false;
  while (!ended) {
    KeyPress key = waitKey(tk);
    bool prefixed = false;
    if (key.charCode == CtrlQ) {
      key = waitKey(tk);
      prefixed = true;
    }
    // With scan code 0, 224 is an ordinary character and can be typed; clearing charCode sends a
    // grey key to specialKey.
    if (key.charCode == GreyKeyPrefix && key.scanCode != 0) key.charCode = 0;
    ended = key.charCode == 0 ? specialKey(e, key.scanCode, exitCode)
                              : characterKey(e, key.charCode, prefixed, exitCode);
  }

  shapeCursor(tk, saved.visible, saved.startLine, saved.stopLine);
  return {exitCode, e.n};
}

ExitKey editField(Toolkit& tk, std::string& text, int length, int row, int column, int classMask,
                  bool mustFill, int attribute) {
  length = std::max(length, 0);
  // Padding by the full length and then cutting gives exactly length bytes either way: for 5, "AB"
  // gains three blanks and "ABCDEFG" becomes "ABCDE".
  std::string buffer = text + std::string(static_cast<size_t>(length), ' ');
  buffer.resize(static_cast<size_t>(length));
  // editText takes the field's origin from the cursor, so this move has to come first.
  moveCursor(tk, row, column);
  setEditorOptions(tk, "-", true, true, true);
  const EditedText edited =
      editText(tk, buffer, static_cast<int>(text.size()), classMask, mustFill, attribute);
  // Cut by the edited length and not by trimming, so blanks typed at the end are kept.
  text = buffer.substr(0, static_cast<size_t>(edited.length));
  return edited.exitKey;
}

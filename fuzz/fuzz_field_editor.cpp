// The field editor and the choice-key reader over random key streams on the scripted
// console. A run ends when a key ends the edit or the script runs out.
//
// Field editor: at every key and at the end, the field shows the text and then fill
// characters only, cells outside the field never change, the cursor stands in the
// field's row between its first position and the end of the text, in the shape of the
// insert state; the text never grows past the field and the cursor shape found at the
// start is put back.
//
// askChoice: the answer, how the wait ended, the beeps and the keys used match a slow model of
// the rule; only the echo cells change.
//
// Input: byte 0 chooses the run, the next bytes its geometry and options, the rest are
// keys in the DOS encoding (byte 0 and a scan code for a special key).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory_console.h"
#include "toolkit/choice.h"
#include "toolkit/field_editor.h"
#include "toolkit/keys.h"
#include "toolkit/screen_console.h"
#include "toolkit/toolkit.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Reads the header bytes; missing bytes read as 0.
struct Header {
  const uint8_t* data;
  size_t size;
  size_t used = 0;
  uint8_t next() { return used < size ? data[used++] : 0; }
  std::string_view rest() const {
    return used < size ? std::string_view(reinterpret_cast<const char*>(data + used), size - used)
                       : std::string_view();
  }
};

// A screen that is not blank, so that any stray write shows.
void paintScreen(Toolkit& tk) {
  for (std::size_t i = 0; i < tk.model.cells.size(); ++i)
    tk.model.cells[i] = Cell{static_cast<uint8_t>(i * 7 + 3), static_cast<uint8_t>(i % 127)};
}

// The keys as the console splits the script, in the text the toolkit reads them as: a
// byte 0 at the very end is code 0 with scan code 0.
std::vector<std::string> splitKeys(std::string_view text) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0' && i + 1 < text.size()) {
      keys.emplace_back(text.substr(i, 2));
      ++i;
    } else if (text[i] == '\0') {
      keys.emplace_back(2, '\0');
    } else {
      keys.emplace_back(1, text[i]);
    }
  }
  return keys;
}

// The insert state after each key has been acted on: the keyboard flips on Insert as
// it is read, the editor flips on Ctrl-V (prefixed or not).
std::vector<bool> insertStates(const std::vector<std::string>& keys, bool insert) {
  std::vector<bool> states;
  bool prefixed = false;
  for (const std::string& key : keys) {
    if (key.size() == 2 && key[1] == static_cast<char>(Scan::Insert)) insert = !insert;
    const bool isPrefix = key.size() == 1 && key[0] == 17 && !prefixed;
    if (!isPrefix && key.size() == 1 && key[0] == 22) insert = !insert;
    prefixed = isPrefix;
    states.push_back(insert);
  }
  return states;
}

struct FieldGeometry {
  int row = 1;
  int column = 1;
  int length = 0;
  int attribute = 0;
  char fill = '-';
  bool fillTypable = true;
  bool mono = false;
};

// One look at the screen during or after an edit; returns the text length shown.
int checkField(const ScreenModel& before, const ScreenModel& now, const FieldGeometry& g,
               bool insert, bool editing) {
  const int first = (g.row - 1) * ScreenColumns + (g.column - 1);
  int shownLength = -1;
  for (int i = 0; i < ScreenRows * ScreenColumns; ++i) {
    const bool inField = i >= first && i < first + g.length;
    if (!inField) {
      check(now.cells[i] == before.cells[i]);
      continue;
    }
    check(now.cells[i].attribute == (g.attribute & 0xFF));
    // Where no key can type the fill, nothing but fill follows the text.
    if (!g.fillTypable) {
      const bool isFill = now.cells[i].code == static_cast<uint8_t>(g.fill);
      if (isFill && shownLength < 0) shownLength = i - first;
      if (shownLength >= 0) check(isFill);
    }
  }
  if (shownLength < 0) shownLength = g.length;
  if (editing) {
    check(now.cursor.row == g.row);
    check(now.cursor.column >= g.column);
    check(now.cursor.column <= std::min(g.column + shownLength, ScreenColumns));
    check(now.cursor.visible);
    const int start = insert ? 0 : (g.mono ? 10 : 4);
    const int stop = g.mono ? 13 : 7;
    check(now.cursor.startLine == start && now.cursor.stopLine == stop);
  }
  return shownLength;
}

bool validExitCode(int code) {
  return code == 13 || code == 27 || code == 9 || code == 0 || (code < 0 && code >= -255);
}

void fuzzEditor(Header& in, bool direct) {
  MemoryConsole console;
  Toolkit tk(console);
  paintScreen(tk);

  FieldGeometry g;
  g.length = in.next() % 31;
  g.row = 1 + in.next() % ScreenRows;
  g.column = 1 + in.next() % (ScreenColumns + 1 - std::max(g.length, 1));
  const int classMask = static_cast<int8_t>(in.next());
  const bool mustFill = in.next() % 4 == 0;
  g.attribute = in.next() | (in.next() % 4) << 8;  // only the low 8 bits may show
  const uint8_t options = in.next();
  const int textLength = in.next() % (g.length + 3);
  tk.insertMode = options & 1;
  console.mono = options & 2;
  g.mono = console.mono;
  tk.editor.upperCase = options & 4;
  tk.editor.tabExit = options & 8;
  tk.editor.exitWhenFull = options & 16;
  tk.editor.startPosition = (options & 32) ? in.next() % (g.length + 2) : 0;
  // An initial text of printable bytes, perhaps longer than the field.
  std::string text;
  for (int i = 0; i < textLength; ++i) text += static_cast<char>(32 + in.next() % 95);

  // A fill that no key can type, so the field shows where the text ends.
  if (direct) {
    setEditorOptions(tk, "\x01", (options & 64) != 0, true, true);
    g.fill = '\x01';
    g.fillTypable = false;
  } else {
    g.fill = '-';
  }

  CursorPlacement start;
  start.row = g.row;
  start.column = g.column;
  start.visible = (options & 128) ? 1 : 0;
  start.startLine = 6;
  start.stopLine = 7;
  placeCursor(tk, start);
  const ScreenModel before = tk.model;

  const std::vector<std::string> keys = splitKeys(in.rest());
  const std::vector<bool> insert = insertStates(keys, tk.insertMode);
  console.pushText(in.rest());

  int exitCode = 12345;
  bool returned = false;
  std::string buffer;
  int n = 0;
  try {
    if (direct) {
      buffer = text + std::string(static_cast<size_t>(g.length), ' ');
      buffer.resize(static_cast<size_t>(g.length));
      // textLength may pass the field: the editor holds it to the field.
      const EditedText edited = editText(tk, buffer, textLength, classMask, mustFill, g.attribute);
      exitCode = static_cast<int>(edited.exitKey);
      n = edited.length;
    } else {
      exitCode = static_cast<int>(
          editField(tk, text, g.length, g.row, g.column, classMask, mustFill, g.attribute));
    }
    returned = true;
  } catch (const ScriptExhausted&) {
  }

  if (g.length == 0) {
    check(tk.model.cells == before.cells);
    if (returned) check(exitCode == 0);
    if (returned && !direct) check(text.empty());
    return;
  }
  // The first screen is the drawn field before any key; the editor keeps overtype or
  // insert as the console had it.
  const std::vector<ScreenModel>& screens = console.screensAtKeys;
  check(screens.size() <= keys.size());
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const bool shownState = i == 0 ? (options & 1) != 0 : insert[i - 1];
    const int shown = checkField(before, screens[i], g, shownState, true);
    check(shown >= 0 && shown <= g.length);
  }
  if (!returned) return;

  check(validExitCode(exitCode));
  const int shown = checkField(before, tk.model, g, false, false);
  // The cursor shape of the start is back, and the cursor stays in the field's row.
  check(tk.model.cursor.visible == before.cursor.visible);
  check(tk.model.cursor.startLine == 6 && tk.model.cursor.stopLine == 7);
  check(tk.model.cursor.row == g.row);
  if (direct) {
    check(buffer.size() == static_cast<size_t>(g.length));
    check(n >= 0 && n <= g.length && n == shown);
    for (int i = 0; i < n; ++i)
      check(tk.model.at(g.row, g.column + i).code == static_cast<uint8_t>(buffer[i]));
    if (mustFill && exitCode != 0) check(n == g.length);
  } else {
    check(text.size() <= static_cast<size_t>(g.length));
    // The text typed may hold "-", so the field shows at least the text.
    for (std::size_t i = 0; i < text.size(); ++i)
      check(tk.model.at(g.row, g.column + static_cast<int>(i)).code ==
            static_cast<uint8_t>(text[i]));
    check(shown >= 0);
  }
}

void fuzzChoice(Header& in) {
  MemoryConsole console;
  Toolkit tk(console);
  paintScreen(tk);
  static const std::string_view Sets[] = {YesNoEnter, "YN", "1234567890"};
  const uint8_t which = in.next();
  std::string allowed;
  if (which % 4 < 3) {
    allowed = Sets[which % 4];
  } else {
    const int length = in.next() % 6;
    for (int i = 0; i < length; ++i) allowed += static_cast<char>(in.next());
  }
  CursorPlacement place;
  place.row = 1 + in.next() % ScreenRows;
  place.column = 1 + in.next() % ScreenColumns;
  place.visible = false;
  placeCursor(tk, place);
  const int row = *place.row;
  const int column = *place.column;
  const ScreenModel before = tk.model;

  // The slow model: the first key that is ESC, F1, F10 or, upper-cased, part of the
  // allowed text ends the wait; every other key beeps.
  const std::vector<std::string> keys = splitKeys(in.rest());
  console.pushText(in.rest());
  std::size_t used = 0;
  int beeps = 0;
  bool answered = false;
  ChoiceEnd end = ChoiceEnd::Answered;
  std::string keyText;
  for (const std::string& key : keys) {
    ++used;
    if (key == "\x1b" || key == std::string{'\0', 59} || key == std::string{'\0', 68}) {
      end = key == "\x1b" ? ChoiceEnd::Escape : key[1] == 59 ? ChoiceEnd::F1 : ChoiceEnd::F10;
      keyText = key;
      answered = true;
      break;
    }
    std::string upper = key;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (allowed.find(upper) != std::string::npos) {
      keyText = (upper == "\r" && allowed == YesNoEnter) ? "Y" : upper;
      answered = true;
      break;
    }
    ++beeps;
  }

  bool returned = false;
  Choice choice;
  try {
    choice = askChoice(tk, allowed);
    returned = true;
  } catch (const ScriptExhausted&) {
  }
  check(returned == answered);
  check(console.keysLeft() == keys.size() - used);
  check(console.toneLog.size() == static_cast<size_t>(beeps));
  for (const Tone& tone : console.toneLog) check(tone == (Tone{100, 1}));
  if (!returned) {
    check(tk.model.cells == before.cells);
    return;
  }
  check(choice.end == end && choice.KeyText == keyText);

  // Only the echo of Y or N changes cells: its three letters and a blank after them.
  std::string echo;
  if (keyText == "Y") echo = "Yes ";
  if (keyText == "N") echo = "No  ";
  const int first = (row - 1) * ScreenColumns + (column - 1);
  for (int i = 0; i < ScreenRows * ScreenColumns; ++i) {
    const int at = i - first;
    if (at >= 0 && at < static_cast<int>(echo.size())) {
      check(tk.model.cells[i].code == static_cast<uint8_t>(echo[at]));
      check(tk.model.cells[i].attribute == 15);
    } else {
      check(tk.model.cells[i] == before.cells[i]);
    }
  }
  check(tk.model.cursor.visible);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return -1;
  Header in{data, size};
  switch (in.next() % 3) {
    case 0: fuzzEditor(in, false); break;
    case 1: fuzzEditor(in, true); break;
    default: fuzzChoice(in); break;
  }
  return 0;
}

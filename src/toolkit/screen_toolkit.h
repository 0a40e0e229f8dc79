#pragma once
// The screen operations: colours, cursor, direct text with centring, boxes, the
// title bar, saved rectangles, the choice-key reader, the question popup and the
// warning sounds. Rows are 1-25, columns 1-80; column 0 centres.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/console.h"
#include "toolkit/screen_model.h"

struct Tone {
  int frequency = 0;
  int ticks = 0;
  bool operator==(const Tone&) const = default;
};

// Options of the field editor; they outlast an edit.
struct EditorOptions {
  char fill = '_';
  bool exitOnOtherKeys = false;
  bool beepOnInvalid = false;
  bool beepWhenFull = false;
  bool noRetraceWait = false;
  int startPosition = 0;
  bool exitWhenFull = false;
  bool upperCase = false;
  bool tabExit = false;
};

// The screen, the console that shows it and the shared key cells: one per program.
struct Toolkit {
  explicit Toolkit(Console& backend) : console(backend) {}
  Console& console;
  ScreenModel model;
  // The logical cursor position: where the cursor was last placed (cursorRow/Column).
  int logicalRow = 1;
  int logicalColumn = 1;
  // 0 after an ordinary answer, 27 ESC, -59 F1, -68 F10; the field editor's exit
  // code; the run control's last search result.
  int LastKey = 0;
  // The last key askChoice read, upper-cased, Enter turned into "Y" for yes/no.
  std::string KeyText;
  // Every tone asked for, in order (the tone queue).
  std::vector<Tone> tones;
  EditorOptions editor;
};

// An omitted member leaves that property of the cursor as it is.
struct CursorPlacement {
  std::optional<int> row, column, visible, startLine, stopLine;
};

void setColors(Toolkit& tk, int foreground, int background, int border);
void clearScreen(Toolkit& tk);
void placeCursor(Toolkit& tk, const CursorPlacement& placement);
int cursorRow(const Toolkit& tk);
int cursorColumn(const Toolkit& tk);
std::string pollKey(Toolkit& tk);
void playTone(Toolkit& tk, int frequency, int ticks);

void writeDirect(Toolkit& tk, std::string_view text, int row, int column, int attribute);
// The centred column for a text of `length`: 40 - length/2, half to even.
int centredColumn(int length);
// Writes text at (row, column), column 0 centring it; returns the column used (the
// caller stores it back where it keeps the column). cursorFlag >= 1 puts a blank in
// attribute 15 after the text and the visible cursor on it.
int printAt(Toolkit& tk, std::string_view text, int row, int column, int attribute,
            int cursorFlag);
void drawBox(Toolkit& tk, int top, int left, int bottom, int right, int frameAttribute,
             int fillAttribute);
void showTitleBar(Toolkit& tk);
void saveRect(Toolkit& tk, std::vector<Cell>& buffer, int top, int left, int bottom, int right);
void restoreRect(Toolkit& tk, const std::vector<Cell>& buffer, int top, int left, int bottom,
                 int right);
void askChoice(Toolkit& tk, std::string_view allowed);
// Returns the column used for the padded prompt (centred when column is 0).
int questionPopup(Toolkit& tk, std::string_view prompt, int row, int column);
void alertBeep(Toolkit& tk);
void errorBuzz(Toolkit& tk);

#pragma once
// The screen the run ends on, as text for the terminal's normal screen: the rows in
// colour (SGR sequences), so that it stays readable, and in the scrollback, after
// the program has left full-screen mode.

#include <string>

#include "platform/terminal_colours.h"
#include "toolkit/screen_model.h"

// Where the locale is not UTF-8, the terminal's own line-drawing set draws the box
// characters: the strings that switch it on and off, and its map from the VT100
// line-drawing letters to the terminal's (terminfo acsc; empty means the same).
struct LineDrawingSet {
  std::string enable;  // sent once first (enacs), may be empty
  std::string enter;   // smacs
  std::string leave;   // rmacs
  std::string map;     // acsc pairs
};

// Rows 1 to N of the model, each ended by a reset and LF, N being the last row with
// anything visible or the row above the cursor, whichever is lower on the screen;
// so the shell prompt comes on the cursor's row. Cells past the last visible one
// of a row are left out. `utf8` false writes the box characters through `drawing`
// when it is given and can be entered, and plain ASCII look-alikes for the rest.
std::string finalScreenText(const ScreenModel& model, ColourMode mode, bool utf8,
                            const LineDrawingSet* drawing = nullptr);

// The same screen for a terminal narrower than 80 columns, where the framed rows
// would wrap: each row that holds text, without the frame and the blanks around the
// text, in its colours, one line each. A row longer than `columns` breaks between
// words, at a gap of two blanks or more where one lets the line fit (the gaps
// between the summary's fields), else at a blank; only a word longer than the width
// is cut, at the width. Nothing is left out.
std::string narrowScreenText(const ScreenModel& model, ColourMode mode, bool utf8, int columns);

#pragma once
// The toolkit's one record: the screen, the console that shows it and the state that
// outlasts a screen (the Insert toggle, the editor's options).

#include <string>

#include "toolkit/console.h"
#include "toolkit/screen_model.h"

// Options of the field editor; they outlast an edit.
struct EditorOptions {
  char fill = '_';
  bool exitOnOtherKeys = false;
  bool beepOnInvalid = false;
  bool beepWhenFull = false;
  int startPosition = 0;
  bool exitWhenFull = false;
  bool upperCase = false;
  bool tabExit = false;
};

// The screen, the console that shows it and what outlasts a screen: one per program.
struct Toolkit {
  explicit Toolkit(Console& backend) : console(backend) {}
  Console& console;
  ScreenModel model;
  // The logical cursor position: where the cursor was last placed (cursorRow/Column).
  // It keeps the values given, even off the grid; model.cursor is kept on the grid.
  int logicalRow = 1;
  int logicalColumn = 1;
  // The keyboard's Insert toggle: overtype (false) at start. Every Insert key read
  // through the toolkit flips it, on any screen, and so does the field editor's
  // Ctrl-V; it outlasts each edit.
  bool insertMode = false;
  EditorOptions editor;
};

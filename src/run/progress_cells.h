#pragma once
// The running line number on the per-file screen while one file is converted: the
// engine reports counts, and these draw them into row 12 from column 51.

#include "text/line_pipeline.h"
#include "toolkit/screen_text.h"
#include "toolkit/toolkit.h"

struct ProgressDisplay {
  Toolkit& tk;
  bool countShown = false;  // a count has been drawn (the first one goes out in full)
};

// Draws the engine's running line number (" 1234") on the per-file screen, row 12
// from column 51, as printAt would. The engine tells only the latest count (after the
// first line, every thousand lines or so and after the last), and each is handed to
// the console, the first with a full present. The terminal redraws at most about 30
// times a second, and each redraw shows the count drawn last.
ProgressHook progressHookFor(ProgressDisplay& display);

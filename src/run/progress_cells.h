#pragma once
// The running line number on the per-file screen while one file is converted: the
// engine reports counts, and these draw them into row 12 from column 51.

#include "text/line_pipeline.h"
#include "toolkit/screen_text.h"
#include "toolkit/toolkit.h"

struct ProgressDisplay {
  static constexpr int LinesPerPresent = 64;
  Toolkit& tk;
  int linesSincePresent = LinesPerPresent - 1;  // the first line is shown at once
  bool countShown = false;  // showLatest has drawn a count (the first one at once)
};

// Draws the engine's running line number (" 1234") on the per-file screen, row 12
// from column 51, as printAt would after every line. Told every line (show), it hands
// the screen to the console every LinesPerPresent lines; told only the latest count
// (showLatest, what the engine uses), every time, the first count with a full present.
// The terminal redraws at most about 30 times a second, and each redraw shows the
// count drawn last.
ProgressHook progressHookFor(ProgressDisplay& display);

#include "run/progress_cells.h"

#include "run/progress_text.h"

namespace {

void drawCount(ProgressDisplay& display, int64_t lineCount) {
  printAt(display.tk, ProgressText(lineCount).view(), 12, 51, 15, 0);
}

void showProgress(void* context, int64_t lineCount) {
  ProgressDisplay& display = *static_cast<ProgressDisplay*>(context);
  drawCount(display, lineCount);
  // Even asking the clock whether a frame is due costs more than a short line takes,
  // so the console is asked only every few lines; at 30 frames a second nobody sees
  // the difference.
  if (++display.linesSincePresent >= ProgressDisplay::LinesPerPresent) {
    display.linesSincePresent = 0;
    display.tk.console.present(display.tk.model, false);
  }
}

// The engine's latest-only form: told after the first line, every thousand lines or so
// and after the last one, so the screen is handed to the console each time (it draws
// at most about 30 frames a second). The first count is drawn at once, whatever the
// frame rate: a short file may be done before the next frame is due.
void showLatestProgress(void* context, int64_t lineCount) {
  ProgressDisplay& display = *static_cast<ProgressDisplay*>(context);
  drawCount(display, lineCount);
  display.linesSincePresent = 0;
  display.tk.console.present(display.tk.model, !display.countShown);
  display.countShown = true;
}

}  // namespace

ProgressHook progressHookFor(ProgressDisplay& display) {
  return ProgressHook{&display, showProgress, showLatestProgress};
}

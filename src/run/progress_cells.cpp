#include "run/progress_cells.h"

#include "run/progress_text.h"
#include "toolkit/colours.h"

namespace {

// The first count is drawn at once, whatever the frame rate: a short file may be done
// before the next frame is due.
void showLatestProgress(void* context, int64_t lineCount) {
  ProgressDisplay& display = *static_cast<ProgressDisplay*>(context);
  printAt(display.tk, ProgressText(lineCount).view(), 12, 51, Colour::WhiteOnBlack);
  display.tk.console.present(display.tk.model, !display.countShown);
  display.countShown = true;
}

}  // namespace

ProgressHook progressHookFor(ProgressDisplay& display) {
  return ProgressHook{.context = &display, .showLatest = showLatestProgress};
}

#include "run/run_control.h"

#include "dialogue/run_dialogue.h"
#include "run/closing_summary.h"
#include "run/command_line.h"
#include "run/name_notices.h"
#include "text/text_ops.h"
#include "toolkit/screen_console.h"

int runLineSweep(Toolkit& tk, const std::string& commandTail) {
  RunState run;
  // A full block where the cursor stands; the screen is left as it is, so a notice
  // below is drawn over what was there.
  placeCursor(tk, CursorPlacement{.visible = 1, .startLine = 0, .stopLine = 7});
  parseCommandLine(commandTail, run.settings);

  const std::string& fileSpec = run.settings.FileSpec;
  if (endsInBadWildcard(fileSpec)) {
    showBadWildcardNotice(tk);
    tk.LastKey = 27;
    return endRun(tk, run);
  }
  if (endsInExecutableName(fileSpec)) {
    showExecutableNameNotice(tk);
    tk.LastKey = 27;
    return endRun(tk, run);
  }

  if (!fileSpec.empty()) {
    if (run.settings.ClearHighBit) buildHighBitTable(run.pipeline.HighBitTable);
    convertFileSet(tk, run);
  } else if (runDialogue(tk, run.settings, run.pipeline)) {
    convertFileSet(tk, run);
  }
  return endRun(tk, run);
}

int endRun(Toolkit& tk, RunState& run) {
  if (tk.LastKey == 27) run.settings.OutputName.clear();
  return showClosingSummary(tk, run);
}

#include "run/run_control.h"

#include "dialogue/run_dialogue.h"
#include "run/closing_summary.h"
#include "run/command_line.h"
#include "platform/file_error.h"
#include "run/name_notices.h"
#include "text/text_ops.h"
#include "toolkit/screen_console.h"

namespace {

void noteMissed(RunState& run, const std::string& what, const std::string& name) {
  run.MissedNames.push_back("linesweep: " + what + shownEscaped(name));
}

// The name checks and the search for one name. A refused name gets its notice and
// tk.LastKey 27, a name that finds nothing the "UNABLE TO LOCATE" popup; either way
// the name is noted and false returned.
bool convertName(Toolkit& tk, RunState& run, const std::string& name) {
  run.settings.FileSpec = name;
  if (endsInBadWildcard(name)) {
    showBadWildcardNotice(tk);
    tk.LastKey = 27;
    noteMissed(run, "bad wildcard in file name ", name);
    return false;
  }
  if (endsInExecutableName(name)) {
    showExecutableNameNotice(tk);
    tk.LastKey = 27;
    noteMissed(run, "not a text file name ", name);
    return false;
  }
  if (convertFileSet(tk, run)) return true;
  noteMissed(run, "no file matches ", name);
  return false;
}

int runNames(Toolkit& tk, const std::vector<std::string>& arguments, RunState& run) {
  // A full block where the cursor stands; the screen is left as it is, so a notice
  // below is drawn over what was there.
  placeCursor(tk, CursorPlacement{.visible = 1, .startLine = 0, .stopLine = 7});
  const std::vector<std::string> names = parseCommandWords(arguments, run.settings);

  if (names.empty()) {
    // The switches given only set the dialogue's starting point; its answers decide.
    run.settings.FileSpec.clear();
    if (runDialogue(tk, run.settings, run.pipeline)) {
      const std::string entered = run.settings.FileSpec;  // the search empties it
      if (!convertFileSet(tk, run)) noteMissed(run, "no file matches ", entered);
    }
  } else {
    if (run.settings.ClearHighBit) buildHighBitTable(run.pipeline.HighBitTable);
    // Several names are one run: the summary shows the last name and the output of
    // the last file found, as a pattern's run does.
    std::string lastOutput;
    for (const std::string& name : names)
      if (convertName(tk, run, name)) lastOutput = run.settings.OutputName;
    if (names.size() > 1 && !lastOutput.empty()) {
      run.settings.FileSpec = names.back();
      run.settings.OutputName = lastOutput;
      tk.LastKey = SearchNoMoreFiles;
    }
  }

  int exitCode = endRun(tk, run);
  return run.MissedNames.empty() ? exitCode : ExitNameMissed;
}

}  // namespace

int runLineSweep(Toolkit& tk, const std::vector<std::string>& arguments,
                 std::vector<std::string>* missedNames) {
  RunState run;
  // The names missed before a file error or a signal are told as well.
  auto tell = [&] {
    if (missedNames != nullptr)
      missedNames->insert(missedNames->end(), run.MissedNames.begin(), run.MissedNames.end());
  };
  int exitCode;
  try {
    exitCode = runNames(tk, arguments, run);
  } catch (...) {
    tell();
    throw;
  }
  tell();
  return exitCode;
}

int runLineSweep(Toolkit& tk, const std::string& commandTail) {
  return runLineSweep(tk, std::vector<std::string>{commandTail});
}

int endRun(Toolkit& tk, RunState& run) {
  if (tk.LastKey == 27) run.settings.OutputName.clear();
  return showClosingSummary(tk, run);
}

#include "run/run_control.h"

#include "dialogue/name_notices.h"
#include "dialogue/run_dialogue.h"
#include "platform/dos_name_checks.h"
#include "platform/file_error.h"
#include "run/closing_summary.h"
#include "run/command_line.h"
#include "run/file_set.h"
#include "run/open_pair.h"
#include "text/text_ops.h"
#include "toolkit/last_key.h"
#include "toolkit/screen_console.h"

namespace {

void noteMissed(RunState& run, const std::string& what, const std::string& name) {
  run.MissedNames.push_back("linesweep: " + what + shownEscaped(name));
}

// The name checks and the search for one name. A refused name gets its notice and
// tk.LastKey Escape, a name that finds nothing the "UNABLE TO LOCATE" popup; either way
// the name is noted and false returned.
bool convertName(Toolkit& tk, RunState& run, const std::string& name) {
  run.settings.FileSpec = name;
  if (endsInBadWildcard(name)) {
    showBadWildcardNotice(tk, name);
    tk.LastKey = LastKeyValue::Escape;
    noteMissed(run, "bad wildcard in file name ", name);
    return false;
  }
  if (endsInExecutableName(name)) {
    showExecutableNameNotice(tk, name);
    tk.LastKey = LastKeyValue::Escape;
    noteMissed(run, "not a text file name ", name);
    return false;
  }
  if (convertFileSet(tk, run) == FileSetEnd::NoMoreFiles) return true;
  noteMissed(run, "no file matches ", name);
  return false;
}

}  // namespace

int runLineSweep(Toolkit& tk, const std::vector<std::string>& arguments, RunState& run) {
  // A full block where the cursor stands; the screen is left as it is, so a notice
  // below is drawn over what was there.
  placeCursor(tk, CursorPlacement{.visible = 1, .startLine = 0, .stopLine = 7});
  const std::vector<std::string> names = parseCommandWords(arguments, run.settings);

  if (names.empty()) {
    // The switches given only set the dialogue's starting point; its answers decide.
    run.settings.FileSpec.clear();
    if (runDialogue(tk, run.settings)) {
      preparePipeline(run.settings, run.pipeline);
      const std::string entered = run.settings.FileSpec;  // the search empties it
      if (convertFileSet(tk, run) == FileSetEnd::NothingMatched) noteMissed(run, "no file matches ", entered);
    }
  } else {
    preparePipeline(run.settings, run.pipeline);
    // Several names are one run: the summary shows the last name and the output of
    // the last file found, as a pattern's run does.
    std::string lastOutput;
    for (const std::string& name : names)
      if (convertName(tk, run, name)) lastOutput = run.settings.OutputName;
    if (names.size() > 1 && !lastOutput.empty()) {
      run.settings.FileSpec = names.back();
      run.settings.OutputName = lastOutput;
      tk.LastKey = LastKeyValue::NoMoreFiles;
    }
  }

  int exitCode = endRun(tk, run);
  return run.MissedNames.empty() ? exitCode : ExitNameMissed;
}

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
    exitCode = runLineSweep(tk, arguments, run);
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

void preparePipeline(const RunSettings& settings, PipelineState& state) {
  if (settings.ClearHighBit) buildHighBitTable(state.HighBitTable);
}

SummaryFigures gatherSummaryFigures(RunState& run) {
  SummaryFigures figures;
  figures.FileSpec = run.settings.FileSpec;
  figures.OutputName = run.settings.OutputName;
  figures.LinesRead = run.pipeline.LineCount;
  figures.LinesWritten = run.pipeline.LineCount - run.pipeline.DroppedCount;
  if (!run.settings.OutputName.empty() && run.pair.isOpen()) {
    figures.InputBytes = run.pair.input->size();
    figures.OutputBytes = run.pair.output->size();
  }
  closePair(run.pair);
  return figures;
}

int endRun(Toolkit& tk, RunState& run) {
  if (tk.LastKey == LastKeyValue::Escape) run.settings.OutputName.clear();
  return showClosingSummary(tk, gatherSummaryFigures(run));
}

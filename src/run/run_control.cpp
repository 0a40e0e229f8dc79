#include "run/run_control.h"

#include "ascii/ascii_case.h"
#include "dialogue/name_notices.h"
#include "dialogue/run_dialogue.h"
#include "platform/dos_name_checks.h"
#include "platform/file_error.h"
#include "run/closing_summary.h"
#include "run/command_line.h"
#include "run/file_set.h"
#include "run/open_pair.h"
#include "toolkit/screen_console.h"

namespace {

void noteMissed(RunState& run, const std::string& what, const std::string& name) {
  run.told.push_back({"linesweep: " + what + shownEscaped(name), true});
  run.nameMissed = true;
}

// The name checks and the search for one name. A refused name gets its notice and
// leaves the run as ESC does, a name that finds nothing the "UNABLE TO LOCATE" popup; either way
// the name is noted and false returned. A literal name is that file: no search, and
// no wildcard in it, but an executable is still refused.
bool convertName(Toolkit& tk, RunState& run, const RunName& name) {
  run.FileSpec = name.text;
  run.leftWithEscape = false;
  if (!name.literal && endsInBadWildcard(name.text)) {
    showBadWildcardNotice(tk, name.text);
    run.leftWithEscape = true;
    noteMissed(run, "bad wildcard in file name ", name.text);
    return false;
  }
  if (endsInExecutableName(name.literal ? upperAsciiCopy(name.text) : name.text)) {
    showExecutableNameNotice(tk, name.text);
    run.leftWithEscape = true;
    noteMissed(run, "not a text file name ", name.text);
    return false;
  }
  if (name.literal) {
    convertNamedFile(tk, run, name.text);
    return true;
  }
  if (convertFileSet(tk, run) == FileSetEnd::NoMoreFiles) return true;
  noteMissed(run, "no file matches ", name.text);
  return false;
}

int runWords(Toolkit& tk, const CommandWords& words, RunState& run) {
  // A full block where the cursor stands; the screen is left as it is, so a notice
  // below is drawn over what was there.
  placeCursor(tk, CursorPlacement{.visible = true, .startLine = 0, .stopLine = 7});
  run.options = words.options;
  const std::vector<RunName>& names = words.names;

  if (names.empty()) {
    // The switches given only set the dialogue's starting point; its answers decide
    // the form's options, and the others (/U /C /K /V /Q) stay as given.
    FileEntry entry;
    const bool confirmed = runDialogue(tk, entry, run.settings);
    run.FileSpec = entry.FileSpec;
    run.OutputName = entry.OutputName;
    if (confirmed) {
      if (convertFileSet(tk, run) == FileSetEnd::NothingMatched)
        noteMissed(run, "no file matches ", entry.FileSpec);
    } else {
      run.leftWithEscape = true;
    }
  } else {
    run.severalFiles = names.size() > 1;
    // Several names are one run: the summary shows the last name and the output of
    // the last file found, as a pattern's run does.
    std::string lastOutput;
    for (const RunName& name : names)
      if (convertName(tk, run, name)) lastOutput = run.OutputName;
    if (names.size() > 1 && !lastOutput.empty()) {
      run.FileSpec = names.back().text;
      run.OutputName = lastOutput;
      run.leftWithEscape = false;
    }
  }

  int exitCode = endRun(tk, run);
  if (run.fileFailed) return ExitFileFailed;
  return run.nameMissed ? ExitNameMissed : exitCode;
}

}  // namespace

int runLineSweep(Toolkit& tk, const std::vector<std::string>& arguments, RunState& run) {
  CommandWords words = parseCommandWords(arguments, run.settings);
  if (!words.error.empty()) {
    run.told.push_back({words.error});
    return ExitNameMissed;
  }
  return runWords(tk, words, run);
}

int runLineSweep(Toolkit& tk, const CommandWords& words, const RunSettings& settings,
                 const RunCaller& caller) {
  RunState run;
  run.settings = settings;
  run.showsNotices = caller.showsNotices;
  // The lines met before a file error or a signal are told as well.
  auto tell = [&] {
    if (caller.told != nullptr)
      caller.told->insert(caller.told->end(), run.told.begin(), run.told.end());
  };
  int exitCode;
  try {
    exitCode = runWords(tk, words, run);
  } catch (...) {
    tell();
    throw;
  }
  tell();
  return exitCode;
}

int runLineSweep(Toolkit& tk, const std::vector<std::string>& arguments, const RunCaller& caller) {
  RunSettings settings;
  CommandWords words = parseCommandWords(arguments, settings);
  if (!words.error.empty()) {
    if (caller.told != nullptr) caller.told->push_back({words.error});
    return ExitNameMissed;
  }
  return runLineSweep(tk, words, settings, caller);
}

SummaryFigures gatherSummaryFigures(RunState& run) {
  SummaryFigures figures;
  figures.FileSpec = run.FileSpec;
  figures.OutputName = run.OutputName;
  figures.linesRead = run.pipeline.LineCount;
  figures.linesWritten = run.pipeline.LineCount - run.pipeline.DroppedCount;
  if (!run.OutputName.empty() && run.pair.isOpen()) {
    figures.InputBytes = run.pair.input->size();
    figures.OutputBytes = run.pair.output->size();
  }
  closePair(run.pair);
  return figures;
}

int endRun(Toolkit& tk, RunState& run) {
  if (run.leftWithEscape) run.OutputName.clear();
  return showClosingSummary(tk, gatherSummaryFigures(run));
}

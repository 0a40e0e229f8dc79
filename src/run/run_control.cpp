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
#include "run/run_plan.h"
#include "toolkit/screen_console.h"

namespace {

constexpr const char* UsageHint = "; try 'linesweep --help'";

void noteMissed(RunState& run, const std::string& what, const std::string& name) {
  run.told.push_back({"linesweep: " + what + shownEscaped(name), true});
  run.nameMissed = true;
}

// The name checks and the files of one name, as jobs. A refused name gets its notice
// and leaves the run as ESC does, a DOS name that finds nothing the "UNABLE TO LOCATE"
// popup, a path that names no regular file its line; either way the name is noted
// and false returned. A path is that file: no search, and no wildcard in it, but an
// executable is still refused.
bool convertName(Toolkit& tk, RunState& run, const RunName& name) {
  const bool path = name.source == NameSource::Path;
  run.FileSpec = name.text;
  run.leftWithEscape = false;
  // A pattern that ends in a wildcard ('*.*') would take every file of the folder: with
  // /A each is read by its kind (a binary refused), and /N writes nothing, so there it
  // is the survey of a folder.
  const bool wholeFolderSafe = run.options.autoKind || run.options.dryRun;
  if (!path && !wholeFolderSafe && endsInBadWildcard(name.text)) {
    showBadWildcardNotice(tk, name.text);
    run.leftWithEscape = true;
    noteMissed(run, "bad wildcard in file name ", name.text);
    return false;
  }
  if (endsInExecutableName(path ? upperAsciiCopy(name.text) : name.text)) {
    showExecutableNameNotice(tk, name.text);
    run.leftWithEscape = true;
    noteMissed(run, "not a text file name ", name.text);
    return false;
  }
  if (path) {
    if (convertPath(tk, run, name.text) == PathEnd::Converted) return true;
    run.nameMissed = true;
    return false;
  }
  if (convertFileSet(tk, run) == FileSetEnd::NoMoreFiles) return true;
  noteMissed(run, "no file matches ", name.text);
  return false;
}

// An error of the output folder ended a run of several files: every file not yet
// converted is named, so that nothing is skipped without a word. `current` is the
// source under way (a DOS name's search holds the rest of its matches), `later` the
// names after it.
void tellNotConverted(RunState& run, const RunName* current, const std::vector<RunName>& later) {
  std::vector<std::string> left;
  if (!run.converting.empty()) left.push_back(run.converting);
  if (current == nullptr || current->source == NameSource::DosName)
    for (std::string& name : matchesLeft(run)) left.push_back(std::move(name));
  for (const RunName& name : later) left.push_back(name.text);
  if (left.empty()) return;
  std::string line = "linesweep: not converted: ";
  for (std::size_t i = 0; i < left.size(); ++i)
    line += (i == 0 ? "" : ", ") + shownEscaped(left[i]);
  run.told.push_back({line, false, true});
}

// The names in the order given as one run: the summary shows the last name and the
// output of the last file found, as a pattern's run does.
void convertNames(Toolkit& tk, RunState& run) {
  const std::vector<RunName>& names = run.plan.names;
  run.severalFiles = names.size() > 1;
  std::string lastOutput;
  for (std::size_t i = 0; i < names.size(); ++i) {
    try {
      if (convertName(tk, run, names[i])) lastOutput = run.OutputName;
    } catch (const FileError& error) {
      if (run.severalFiles && faultOf(error) == FileFault::OutputFolder)
        tellNotConverted(run, &names[i], {names.begin() + i + 1, names.end()});
      throw;
    }
  }
  if (names.size() > 1 && !lastOutput.empty()) {
    run.FileSpec = names.back().text;
    run.OutputName = lastOutput;
    run.leftWithEscape = false;
  }
}

// The switches given only set the dialogue's starting point; its answers decide the
// form's options, and the others (/U /C /K /V /Q) stay as given.
void convertFromDialogue(Toolkit& tk, RunState& run) {
  FileEntry entry;
  const bool confirmed = runDialogue(tk, entry, run.settings);
  run.FileSpec = entry.FileSpec;
  run.OutputName = entry.OutputName;
  if (!confirmed) {
    run.leftWithEscape = true;
    return;
  }
  try {
    if (convertFileSet(tk, run) == FileSetEnd::NothingMatched)
      noteMissed(run, "no file matches ", entry.FileSpec);
  } catch (const FileError& error) {
    if (run.severalFiles && faultOf(error) == FileFault::OutputFolder)
      tellNotConverted(run, nullptr, {});
    throw;
  }
}

int runWords(Toolkit& tk, const CommandWords& words, RunState& run) {
  // A full block where the cursor stands; the screen is left as it is, so a notice
  // below is drawn over what was there.
  placeCursor(tk, CursorPlacement{.visible = true, .startLine = 0, .stopLine = 7});
  run.options = words.options;
  run.plan.names = words.names;
  run.plan.placement = placementFor(run.options);
  run.plan.outputFolders.root = run.options.outputDir;
  if (run.options.dryRun) {
    // The report draws no screen, so it has no dialogue to ask for the names.
    if (run.plan.names.empty()) {
      run.told.push_back(
          {"linesweep: /N needs the names of the files to report on" + std::string(UsageHint)});
      return ExitNameMissed;
    }
    run.showsNotices = false;
    convertNames(tk, run);
    run.report.push_back(reportTotals(run.reportTotals));
    if (run.fileFailed) return ExitFileFailed;
    return run.nameMissed ? ExitNameMissed : ExitSuccess;
  }
  if (run.plan.names.empty())
    convertFromDialogue(tk, run);
  else
    convertNames(tk, run);
  int exitCode = endRun(tk, run);
  if (run.fileFailed) return ExitFileFailed;
  return run.nameMissed ? ExitNameMissed : exitCode;
}

// Runs `body` on `run`; the run's lines for standard error reach the caller, also
// when a file error or a signal ends the run.
template <typename Body>
int runTelling(RunState& run, const RunCaller& caller, Body body) {
  auto tell = [&] {
    if (caller.told != nullptr)
      caller.told->insert(caller.told->end(), run.told.begin(), run.told.end());
    if (caller.report != nullptr)
      caller.report->insert(caller.report->end(), run.report.begin(), run.report.end());
  };
  int exitCode;
  try {
    exitCode = body();
  } catch (...) {
    tell();
    throw;
  }
  tell();
  return exitCode;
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
  return runTelling(run, caller, [&] { return runWords(tk, words, run); });
}

int runLineSweep(Toolkit& tk, const std::vector<std::string>& arguments, const RunCaller& caller) {
  RunState run;
  run.showsNotices = caller.showsNotices;
  return runTelling(run, caller, [&] { return runLineSweep(tk, arguments, run); });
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

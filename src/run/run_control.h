#pragma once
// Run control: program start, the choice between a command-line run and the
// dialogue, the walk over the names given and the end of the run.

#include <string>
#include <vector>

#include "run/closing_summary.h"
#include "run/command_line.h"
#include "run/run_state.h"
#include "toolkit/toolkit.h"

// Exit codes of a run that reaches the closing summary.
constexpr int ExitSuccess = 0;
constexpr int ExitFileFailed = 1;  // a file failed alone, the run went on
constexpr int ExitNameMissed = 2;  // a name matched nothing or was refused

// How the caller wants the run: whether a user sees its screens (a file that fails
// alone then gets a notice popup), and where the lines for standard error go.
struct RunCaller {
  bool showsNotices = true;
  // When given, the run's lines for standard error (see RunState::told) are added
  // here, also when a file error or a signal ends the run.
  std::vector<ToldLine>* told = nullptr;
  // When given, the report's lines (/N, see RunState::report) are added here.
  std::vector<std::string>* report = nullptr;
};

// The whole run for the parsed command line (the settings as parseCommandWords left
// them), ending in the closing summary: the names in the order given as one run, or
// the dialogue when there is none. Returns 0; 1 when a file failed alone; else 2 when
// a name matched nothing or was refused. A file error of the output side propagates
// as FileError and a stop signal as RunStopped; unwinding settles the output as on
// any error.
int runLineSweep(Toolkit& tk, const CommandWords& words, const RunSettings& settings,
                 const RunCaller& caller);

// The same for the program's arguments, parsed here (see parseCommandWords); a
// switch that does not exist is not run and gives ExitNameMissed.
int runLineSweep(Toolkit& tk, const std::vector<std::string>& arguments,
                 const RunCaller& caller = {});

// The same with the run's record given, which keeps what the run leaves (the lines
// for standard error among them).
int runLineSweep(Toolkit& tk, const std::vector<std::string>& arguments, RunState& run);

// What the closing summary shows, from the run as it ends: the sizes of the open pair
// (its output flushed first) when an output is named, read before every file is
// closed. Throws FileError when the last flush or close of the output fails.
SummaryFigures gatherSummaryFigures(RunState& run);

// The end of every run that reaches it: forgets the output name after a notice or
// ESC (run.leftWithEscape), gathers the figures, then the closing summary. Returns the
// exit code.
int endRun(Toolkit& tk, RunState& run);

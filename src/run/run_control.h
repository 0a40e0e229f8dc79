#pragma once
// Run control: program start, the choice between a command-line run and the
// dialogue, the walk over the names given and the end of the run.

#include <string>
#include <vector>

#include "run/closing_summary.h"
#include "run/run_state.h"
#include "toolkit/toolkit.h"

// Exit codes of a run that reaches the closing summary.
constexpr int ExitSuccess = 0;
constexpr int ExitNameMissed = 2;  // a name matched nothing or was refused

// The whole run for the program's arguments (see parseCommandWords), ending in the
// closing summary: the names in the order given as one run, or the dialogue when
// there is none. Returns 0, or 2 when a name matched nothing or was refused; the
// lines for those names are added to missedNames when it is given. A file error
// propagates as FileError and a stop signal as RunStopped; unwinding flushes the
// lines already converted into the output.
int runLineSweep(Toolkit& tk, const std::vector<std::string>& arguments,
                 std::vector<std::string>* missedNames = nullptr);

// The same for one argument, the command tail.
int runLineSweep(Toolkit& tk, const std::string& commandTail);

// The same with the run's record given, which keeps what the run leaves (the names
// missed among them).
int runLineSweep(Toolkit& tk, const std::vector<std::string>& arguments, RunState& run);

// What the closing summary shows, from the run as it ends: the sizes of the open pair
// (its output flushed first) when an output is named, read before every file is
// closed. Throws FileError when the last flush or close of the output fails.
SummaryFigures gatherSummaryFigures(RunState& run);

// Readies the pipeline's state for the run's settings once they are final (from the
// command line or the dialogue), before the first file is converted: HighBitTable is
// built when ClearHighBit is set. Nothing else builds it.
void preparePipeline(const RunSettings& settings, PipelineState& state);

// The end of every run that reaches it: forgets the output name after a notice or
// ESC (tk.LastKey Escape), gathers the figures, then the closing summary. Returns the
// exit code.
int endRun(Toolkit& tk, RunState& run);

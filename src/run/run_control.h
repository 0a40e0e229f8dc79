#pragma once
// Run control: program start, the choice between a command-line run and the
// dialogue, the walk over the matching files and the end of the run.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_lookup.h"
#include "platform/dos_search.h"
#include "run/open_pair.h"
#include "text/run_settings.h"
#include "toolkit/toolkit.h"

// Everything one run carries from the command line to the closing summary.
struct RunState {
  DirectoryListings listings;  // first, so that it outlasts the pair
  RunSettings settings;
  PipelineState pipeline;
  SearchRecord search;
  std::string FoundName;  // the bare name of the file the last search step found
  OpenPair pair;
  int64_t InputBytes = 0;   // sizes of the open pair, read by the closing summary
  int64_t OutputBytes = 0;
  // One line for each name that matched nothing or was refused, for standard error
  // when no terminal shows the popups ("linesweep: no file matches NOPE.TXT").
  std::vector<std::string> MissedNames;
};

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

// Converts every file that matches FileSpec, one after the other, each with its own
// screen and counters; asks before an existing output is replaced. Leaves the last
// pair open and the last search result in tk.LastKey. Returns false when nothing
// matched (after the "UNABLE TO LOCATE" popup). Throws FileError.
bool convertFileSet(Toolkit& tk, RunState& run);

// The end of every run that reaches it: forgets the output name after a notice or
// ESC (tk.LastKey 27), then the closing summary. Returns the exit code.
int endRun(Toolkit& tk, RunState& run);

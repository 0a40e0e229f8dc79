#pragma once
// Run control: program start, the choice between a command-line run and the
// dialogue, the walk over the matching files and the end of the run.

#include <cstdint>
#include <string>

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
};

// The whole run for one command tail, ending in the closing summary. Returns the
// exit code (0). A file error propagates as FileError and a stop signal as
// RunStopped; unwinding flushes the lines already converted into the output.
int runLineSweep(Toolkit& tk, const std::string& commandTail);

// Converts every file that matches FileSpec, one after the other, each with its own
// screen and counters; asks before an existing output is replaced. Leaves the last
// pair open and the last search result in tk.LastKey. Throws FileError.
void convertFileSet(Toolkit& tk, RunState& run);

// The end of every run that reaches it: forgets the output name after a notice or
// ESC (tk.LastKey 27), then the closing summary. Returns the exit code.
int endRun(Toolkit& tk, RunState& run);

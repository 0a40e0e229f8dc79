#pragma once
// The name "-": standard input converted to standard output, as a filter.

#include <string>
#include <vector>

#include "run/run_options.h"
#include "text/run_settings.h"

// What the filter leaves for the caller to tell.
struct FilterEnd {
  int exitCode = 0;  // 0; 2 when /A refused the input's kind
  // For standard error: the refusal, or the notes on what was not converted as lines.
  std::vector<std::string> told;
  // /N: the report's line and its totals, for standard output.
  std::vector<std::string> report;
};

// Converts standard input to standard output through the line pipeline with the
// given switches, and nothing else: no screen, no question, no summary, no key read.
// With /A (options.autoKind) the kind is read from the first MiB of standard input,
// which is then converted from those bytes on, never read twice; with /N nothing is
// written and the report tells what would be. Throws FileError on a failed read or
// write, and "File already open" when both are the same regular file (the output
// would feed the input forever), with EPIPE as its systemError when standard output
// is a pipe whose reader has gone; RunStopped on a stop signal.
FilterEnd convertStandardStreams(RunSettings settings, const RunOptions& options = {});

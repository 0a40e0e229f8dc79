#pragma once
// The name "-": standard input converted to standard output, as a filter.

#include "text/run_settings.h"

// Converts standard input to standard output through the line pipeline with the
// given switches, and nothing else: no screen, no question, no summary, no key read.
// Returns 0. Throws FileError on a failed read or write, and "File already open"
// when both are the same regular file (the output would feed the input forever);
// RunStopped on a stop signal, and as SIGPIPE when standard output is a pipe whose
// reader has gone.
int convertStandardStreams(RunSettings settings);

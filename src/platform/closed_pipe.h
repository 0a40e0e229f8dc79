#pragma once
// Standard output that is a pipe nobody reads any more (`linesweep - <F | head -1`):
// the run ends there quietly, as a program killed by SIGPIPE ends, though SIGPIPE
// itself is ignored so that the write fails and the run can finish its output.

#include "platform/stop_signal.h"

// True when `fd` is a pipe or socket whose reading end is closed, so that a write
// there fails with EPIPE.
bool readerGone(int fd);

// The stop such a run ends with: no message, exit status 128 + SIGPIPE (141).
RunStopped closedPipeStop();

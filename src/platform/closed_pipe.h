#pragma once
// Standard output that is a pipe nobody reads any more (`linesweep - <F | head -1`):
// the run ends there quietly, as a program killed by SIGPIPE ends, though SIGPIPE
// itself is ignored so that the write fails and the run can finish its output.

#include "errors/file_error.h"
#include "platform/stop_signal.h"

// True when `error` is a write that failed because the pipe or socket it went to has
// no reader any more (EPIPE): only standard output can be one.
bool isClosedPipe(const FileError& error);

// The stop such a run ends with: no message, exit status 128 + SIGPIPE (141).
RunStopped closedPipeStop();

#pragma once
// Standard output that is a pipe nobody reads any more (`linesweep - <F | head -1`):
// the run ends there quietly, as a program killed by SIGPIPE ends, though SIGPIPE
// itself is ignored so that the write fails and the run can finish its output.

#include "platform/stop_signal.h"

// A hold of its own on what a descriptor writes to, so that whether its reader has
// gone can still be asked after the descriptor itself was closed (a writer closes its
// file as its error passes).
struct PipeWatch {
  explicit PipeWatch(int fd);
  ~PipeWatch();
  PipeWatch(const PipeWatch&) = delete;
  PipeWatch& operator=(const PipeWatch&) = delete;

  // True when it is a pipe or socket whose reading end is closed, so that a write there
  // fails with EPIPE.
  bool readerGone() const;

  int fd = -1;  // the watch's own descriptor, -1 when none could be had
};

// The stop such a run ends with: no message, exit status 128 + SIGPIPE (141).
RunStopped closedPipeStop();

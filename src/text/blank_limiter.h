#pragma once
// The blank-line limiter (/L): at most two empty lines in a row are let through.

#include <cstddef>

#include "text/run_settings.h"

// The blank-line limiter for one trimmed line of `length`: false when the line is
// dropped (an empty line after two empty ones; counted in DroppedCount), else the
// history moves on by this line.
inline bool passesBlankLimiter(PipelineState& state, size_t length) {
  BlankHistory& history = state.history;
  if (length == 0 && history.olderEmpty && history.newerEmpty) {
    ++state.DroppedCount;
    return false;
  }
  history.olderEmpty = history.newerEmpty;
  history.newerEmpty = length == 0;
  return true;
}

#pragma once
// The line end the output is written with.

#include <cstddef>

#include "text/loop_settings.h"

// Writes the line end of the settings at `to` (room for two bytes); gives its size.
inline size_t putLineEnd(char* to, const LoopSettings& settings) {
  if (settings.unixLines) {
    to[0] = '\n';
    return 1;
  }
  to[0] = '\r';
  to[1] = '\n';
  return 2;
}

#pragma once
// The line end the output is written with.

#include <cstddef>
#include <string_view>

#include "text/loop_settings.h"

// Writes the line end of the settings at `to` (room for two bytes); gives its size.
inline size_t putLineEnd(char* to, const LoopSettings& settings) {
  const std::string_view end = writtenLineEnd(settings.unixLines);
  to[0] = end[0];
  if (end.size() > 1) to[1] = end[1];
  return end.size();
}

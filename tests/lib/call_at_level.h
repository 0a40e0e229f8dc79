#pragma once
// Runs a call with the kernel of a level chosen at run time, from the function built for
// that level's target (text/at_level.h), so that the tests and the fuzzers hold every
// level the processor has to the rule, not only the level in use.

#include <utility>

#include "text/at_level.h"
#include "text/simd_level.h"

// Returns Call::run<Kernel>(args...) with the kernel of level (a static member function
// template, always_inline); a level the build lacks runs the plainest.
template <class Call, class... Args>
decltype(auto) callAtLevel(SimdLevel level, Args&&... args) {
  switch (level) {
#define LINESWEEP_CALL_AT(Level, ...)                                                    \
  case SimdLevel::Level:                                                                 \
    if constexpr (AtLevel<SimdLevel::Level>::built)                                      \
      return AtLevel<SimdLevel::Level>::template run<Call>(std::forward<Args>(args)...); \
    break;
    LINESWEEP_SIMD_LEVELS(LINESWEEP_CALL_AT)
#undef LINESWEEP_CALL_AT
  }
  return AtLevel<AllSimdLevels[0]>::template run<Call>(std::forward<Args>(args)...);
}

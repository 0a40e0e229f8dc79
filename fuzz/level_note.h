#pragma once
// What a fuzzer over the byte kernels tells first: the level it runs at (from
// LINESWEEP_SIMD), so that the log shows which level a run covered, and every level this
// processor has, by which tools/run-fuzzers.sh knows the levels to run it at.

#include <cstdio>
#include <string>

#include "text/simd_level.h"

// "<target>: byte kernels avx2" and "<target>: levels scalar sse2 avx2", on standard error.
inline void tellLevels(const char* target) {
  std::string levels;
  for (SimdLevel level : availableSimdLevels()) levels += " " + std::string(simdLevelName(level));
  std::fprintf(stderr, "%s: byte kernels %s\n%s: levels%s\n", target,
               std::string(simdLevelName(activeSimdLevel())).c_str(), target, levels.c_str());
}

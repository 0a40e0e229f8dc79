#pragma once
// The byte kernels' level: how many bytes a step the sweeps look at. Chosen once per
// process, the best the processor has unless LINESWEEP_SIMD names another; tests and
// fuzzers may switch it to run every level the processor has.

#include <optional>
#include <string_view>
#include <vector>

#include "text/level_list.h"

#define LINESWEEP_LEVEL_ENUM(Level, ...) Level,
enum class SimdLevel { LINESWEEP_SIMD_LEVELS(LINESWEEP_LEVEL_ENUM) };
#undef LINESWEEP_LEVEL_ENUM

// Every level, plainest first.
#define LINESWEEP_LEVEL_VALUE(Level, ...) SimdLevel::Level,
inline constexpr SimdLevel AllSimdLevels[] = {LINESWEEP_SIMD_LEVELS(LINESWEEP_LEVEL_VALUE)};
#undef LINESWEEP_LEVEL_VALUE

// The level's name in LINESWEEP_SIMD and --version ("scalar", "avx2").
std::string_view simdLevelName(SimdLevel level);
std::optional<SimdLevel> simdLevelNamed(std::string_view name);

// True when this build has level and the processor has what its target needs (the
// plainest level always).
bool processorHas(SimdLevel level);

// The best level the processor has.
SimdLevel bestSimdLevel();

// The level asked for by the environment's value of LINESWEEP_SIMD (null when unset):
// a level the processor lacks, or a name that is none, gives the best it has.
SimdLevel simdLevelFor(const char* asked);

// The level in use: on first call, simdLevelFor(LINESWEEP_SIMD).
SimdLevel activeSimdLevel();

// Uses level from now on (or the best the processor has, when it lacks it); gives the
// level now in use. For tests and fuzzers; call it between conversions only.
SimdLevel useSimdLevel(SimdLevel level);

// Every level this processor has, plain first.
std::vector<SimdLevel> availableSimdLevels();

#pragma once
// The byte kernels' level: how many bytes a step the sweeps look at. Chosen once per
// process, the best the processor has unless LINESWEEP_SIMD names another; tests and
// fuzzers may switch it to run every level the processor has.

#include <optional>
#include <string_view>
#include <vector>

// The wide levels (AVX2, AVX-512) are built where the compiler can target them.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define LINESWEEP_WIDE_LEVELS 1
#endif

enum class SimdLevel { Scalar, Sse2, Avx2, Avx512 };

// Every level, plainest first.
inline constexpr SimdLevel AllSimdLevels[] = {SimdLevel::Scalar, SimdLevel::Sse2, SimdLevel::Avx2,
                                              SimdLevel::Avx512};

// "scalar", "sse2", "avx2", "avx512".
std::string_view simdLevelName(SimdLevel level);
std::optional<SimdLevel> simdLevelNamed(std::string_view name);

// True when this processor can run level (scalar always).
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

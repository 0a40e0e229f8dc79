#include "text/simd_level.h"

#include <atomic>
#include <cstdlib>

// What the processor has and the system lets programs use, as the C library found it
// when the process started. The compiler's own test (__builtin_cpu_supports) links in
// a start-up routine that asks the processor again in every run, some 40 us under a
// hypervisor, where each question traps. (The C library's header is C that g++ takes
// and clang++ does not.)
#if defined(LINESWEEP_WIDE_LEVELS) && __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>
#define LINESWEEP_HAS(gcc_name, glibc_name) CPU_FEATURE_ACTIVE(glibc_name)
#else
#define LINESWEEP_HAS(gcc_name, glibc_name) __builtin_cpu_supports(gcc_name)
#endif

namespace {

constexpr int Unchosen = -1;
std::atomic<int> chosen{Unchosen};

}  // namespace

std::string_view simdLevelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::Scalar: return "scalar";
    case SimdLevel::Sse2: return "sse2";
    case SimdLevel::Avx2: return "avx2";
    case SimdLevel::Avx512: return "avx512";
  }
  return "scalar";
}

std::optional<SimdLevel> simdLevelNamed(std::string_view name) {
  for (SimdLevel level : AllSimdLevels)
    if (simdLevelName(level) == name) return level;
  return std::nullopt;
}

bool processorHas(SimdLevel level) {
  switch (level) {
    case SimdLevel::Scalar: return true;
    case SimdLevel::Sse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case SimdLevel::Avx2:
#if defined(LINESWEEP_WIDE_LEVELS)
      // The wide kernels use the bit instructions that come with AVX2 as well.
      return LINESWEEP_HAS("avx2", AVX2) && LINESWEEP_HAS("bmi", BMI1) &&
             LINESWEEP_HAS("bmi2", BMI2) && LINESWEEP_HAS("popcnt", POPCNT);
#else
      return false;
#endif
    case SimdLevel::Avx512:
#if defined(LINESWEEP_WIDE_LEVELS)
      // The byte comparisons and compress, with what the AVX2 level needs.
      return processorHas(SimdLevel::Avx2) && LINESWEEP_HAS("avx512f", AVX512F) &&
             LINESWEEP_HAS("avx512bw", AVX512BW) && LINESWEEP_HAS("avx512vbmi2", AVX512_VBMI2);
#else
      return false;
#endif
  }
  return false;
}

SimdLevel bestSimdLevel() {
  if (processorHas(SimdLevel::Avx512)) return SimdLevel::Avx512;
  if (processorHas(SimdLevel::Avx2)) return SimdLevel::Avx2;
  if (processorHas(SimdLevel::Sse2)) return SimdLevel::Sse2;
  return SimdLevel::Scalar;
}

SimdLevel simdLevelFor(const char* asked) {
  if (asked == nullptr) return bestSimdLevel();
  const std::optional<SimdLevel> level = simdLevelNamed(asked);
  return level && processorHas(*level) ? *level : bestSimdLevel();
}

SimdLevel activeSimdLevel() {
  int level = chosen.load(std::memory_order_relaxed);
  if (level == Unchosen) [[unlikely]] {
    level = static_cast<int>(simdLevelFor(std::getenv("LINESWEEP_SIMD")));
    int expected = Unchosen;
    if (!chosen.compare_exchange_strong(expected, level, std::memory_order_relaxed))
      level = expected;
  }
  return static_cast<SimdLevel>(level);
}

SimdLevel useSimdLevel(SimdLevel level) {
  const SimdLevel used = processorHas(level) ? level : bestSimdLevel();
  chosen.store(static_cast<int>(used), std::memory_order_relaxed);
  return used;
}

std::vector<SimdLevel> availableSimdLevels() {
  std::vector<SimdLevel> levels;
  for (SimdLevel level : AllSimdLevels)
    if (processorHas(level)) levels.push_back(level);
  return levels;
}

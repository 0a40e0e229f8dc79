#include "text/simd_level.h"

#include <atomic>
#include <cstdlib>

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
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
             __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
#else
      return false;
#endif
    case SimdLevel::Avx512:
#if defined(LINESWEEP_WIDE_LEVELS)
      // The byte comparisons and compress, with what the AVX2 level needs.
      return processorHas(SimdLevel::Avx2) && __builtin_cpu_supports("avx512f") &&
             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2");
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

#include "text/simd_level.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// LINESWEEP_SIMD names a level; one the processor lacks, or a name that is none, gives
// the best the processor has.
TEST(SimdLevel, ChosenFromTheEnvironment) {
  const SimdLevel best = bestSimdLevel();
  auto orBest = [&](SimdLevel level) { return processorHas(level) ? level : best; };
  struct Case {
    const char* asked;
    SimdLevel expected;
  };
  const Case cases[] = {
      {nullptr, best},
      {"scalar", SimdLevel::Scalar},
      {"sse2", orBest(SimdLevel::Sse2)},
      {"avx2", orBest(SimdLevel::Avx2)},
      {"avx512", orBest(SimdLevel::Avx512)},
      {"", best},
      {"AVX2", best},
      {"avx-512", best},
      {"scalar ", best},
  };
  for (const Case& c : cases)
    EXPECT_EQ(simdLevelFor(c.asked), c.expected) << (c.asked ? c.asked : "(unset)");
}

TEST(SimdLevel, NamesAndAvailableLevels) {
  for (SimdLevel level : AllSimdLevels)
    EXPECT_EQ(simdLevelNamed(simdLevelName(level)), std::optional<SimdLevel>(level));
  EXPECT_EQ(simdLevelNamed("plain"), std::nullopt);
  const std::vector<SimdLevel> levels = availableSimdLevels();
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front(), SimdLevel::Scalar);
  EXPECT_EQ(levels.back(), bestSimdLevel());
  EXPECT_TRUE(processorHas(SimdLevel::Scalar));
}

#if defined(LINESWEEP_WIDE_LEVELS)
// The levels are read from the C library's record of the processor; the compiler's own
// test, which asks the processor itself, gives the same answer for each.
TEST(SimdLevel, TheProcessorsLevelsAsTheCompilerTellsThem) {
  __builtin_cpu_init();
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                    __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") &&
                      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2");
  EXPECT_EQ(processorHas(SimdLevel::Avx2), avx2);
  EXPECT_EQ(processorHas(SimdLevel::Avx512), avx512);
}
#endif

// A level the processor lacks is not used; the best one is, and useSimdLevel says so.
TEST(SimdLevel, UsingALevelTheProcessorLacksFallsBack) {
  const SimdLevel before = activeSimdLevel();
  for (SimdLevel level : AllSimdLevels) {
    const SimdLevel used = useSimdLevel(level);
    EXPECT_EQ(used, processorHas(level) ? level : bestSimdLevel());
    EXPECT_EQ(activeSimdLevel(), used);
  }
  useSimdLevel(before);
}

}  // namespace

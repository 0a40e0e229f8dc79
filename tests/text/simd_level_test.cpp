#include "text/simd_level.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "text/at_level.h"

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
// test, which asks the processor itself, gives the same answer for each: a level the
// build has, whose target's features the processor all has.
TEST(SimdLevel, TheProcessorsLevelsAsTheCompilerTellsThem) {
  __builtin_cpu_init();
  struct Feature {
    std::string_view name;
    bool present;
  };
#define LINESWEEP_FEATURE(compiler, library) \
  Feature{compiler, __builtin_cpu_supports(compiler) != 0},
  const Feature features[] = {LINESWEEP_CPU_FEATURES(LINESWEEP_FEATURE)};
#undef LINESWEEP_FEATURE
  auto present = [&](std::string_view name) {
    for (const Feature& feature : features)
      if (feature.name == name) return feature.present;
    ADD_FAILURE() << "a target names " << name << ", which the table of features lacks";
    return false;
  };
  struct Level {
    SimdLevel level;
    bool built;
    std::string_view target;
  };
#define LINESWEEP_LEVEL(Level, Kernel, name, ...) \
  {SimdLevel::Level, AtLevel<SimdLevel::Level>::built, "" __VA_ARGS__},
  const Level levels[] = {LINESWEEP_SIMD_LEVELS(LINESWEEP_LEVEL)};
#undef LINESWEEP_LEVEL
  for (const Level& level : levels) {
    bool expected = level.built;
    for (std::string_view rest = level.target; expected && !rest.empty();) {
      const size_t comma = rest.find(',');
      expected = present(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    EXPECT_EQ(processorHas(level.level), expected) << simdLevelName(level.level);
  }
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

#pragma once
// Runs a test once for every level of the byte kernels that this processor has (the
// plain one always), so that no level ships untested on a machine with a wider one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "text/simd_level.h"

class AtEveryLevel : public testing::TestWithParam<SimdLevel> {
 protected:
  void SetUp() override { ASSERT_EQ(useSimdLevel(GetParam()), GetParam()); }
  void TearDown() override { useSimdLevel(simdLevelFor(std::getenv("LINESWEEP_SIMD"))); }
};

inline std::string levelTestName(const testing::TestParamInfo<SimdLevel>& info) {
  return std::string(simdLevelName(info.param));
}

// Instantiates the TEST_Ps of fixture (a class derived from AtEveryLevel) per level.
#define LINESWEEP_AT_EVERY_LEVEL(fixture) \
  INSTANTIATE_TEST_SUITE_P(Levels, fixture, testing::ValuesIn(availableSimdLevels()), levelTestName)

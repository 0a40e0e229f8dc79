#include <gtest/gtest.h>

#include <string>

#include "run/progress_text.h"

namespace {

TEST(ProgressText, CountsLikeTheDecimalNumber) {
  ProgressText text(0);
  EXPECT_EQ(text.view(), " 0");
  for (int64_t n = 1; n <= 120000; ++n) {
    text.increment();
    ASSERT_EQ(text.view(), " " + std::to_string(n));
  }
}

TEST(ProgressText, StartsFromAnyCount) {
  const int64_t starts[] = {9, 999, 1233, 9999999999LL, 999999999999999999LL};
  for (int64_t start : starts) {
    ProgressText text(start);
    EXPECT_EQ(text.view(), " " + std::to_string(start));
    text.increment();
    EXPECT_EQ(text.view(), " " + std::to_string(start + 1));
  }
}

}  // namespace

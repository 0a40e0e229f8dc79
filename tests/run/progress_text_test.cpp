/*
 * Checks that ProgressText shows its starting count as one blank and the digits, beyond 32 bits
 * too.
 */
#include "run/progress_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProgressText, ShowsAnyCountAfterOneBlank) {
  const int64_t starts[] = {0, 9, 999, 1233, 9999999999LL, 999999999999999999LL};
  for (int64_t start : starts) {
    ProgressText text(start);
    EXPECT_EQ(text.view(), " " + std::to_string(start));
  }
}

}  // namespace

// The loop's progress count in its latest-only form: how often the hook hears it, and
// that the count of the lines finished is told even when the run ends in an error.
#include "text/loop_progress.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct CountLog {
  std::vector<int64_t> counts;
  static void record(void* context, int64_t lineCount) {
    static_cast<CountLog*>(context)->counts.push_back(lineCount);
  }
};

// After every step, whatever its size (a chunk may end many lines), the count last
// heard lags by less than LatestEvery lines and a step; the first step is heard at
// once and the final count at the end.
TEST(LoopProgress, TheLatestCountAtLeastEveryFewLines) {
  const int64_t steps[] = {1, 3, 7, 13, 64, 2000};
  const int64_t starts[] = {0, 5, 998};
  for (int64_t start : starts) {
    for (int64_t step : steps) {
      SCOPED_TRACE("start " + std::to_string(start) + ", step " + std::to_string(step));
      CountLog log;
      int64_t count = start;
      {
        LoopProgress progress(ProgressHook{&log, CountLog::record}, start);
        for (int round = 0; round < 3000; ++round) {
          count += step;
          progress.afterLines(count);
          ASSERT_FALSE(log.counts.empty());
          ASSERT_LT(count - log.counts.back(), ProgressHook::LatestEvery + step);
        }
        EXPECT_EQ(log.counts.front(), start + step);
        progress.finish(count);
      }
      EXPECT_EQ(log.counts.back(), count);
      for (size_t i = 1; i < log.counts.size(); ++i) ASSERT_GT(log.counts[i], log.counts[i - 1]);
      EXPECT_LE(static_cast<int64_t>(log.counts.size()),
                2 + step * 3000 / ProgressHook::LatestEvery);
    }
  }
}

// A run that ends in an error still tells the count of the lines it finished, once;
// one that ends well tells it at finish, and a run with no lines tells nothing.
TEST(LoopProgress, TheCountOfAFailedRunIsToldAsItEnds) {
  CountLog failed;
  try {
    LoopProgress progress(ProgressHook{&failed, CountLog::record}, 10);
    progress.afterLines(11);
    progress.afterLines(20);
    throw std::runtime_error("disk full");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(failed.counts, (std::vector<int64_t>{11, 20}));

  CountLog finished;
  {
    LoopProgress progress(ProgressHook{&finished, CountLog::record}, 0);
    progress.afterLines(1);
    progress.afterLines(2);
    progress.finish(2);
  }
  EXPECT_EQ(finished.counts, (std::vector<int64_t>{1, 2}));

  CountLog none;
  { LoopProgress progress(ProgressHook{&none, CountLog::record}, 7); }
  EXPECT_TRUE(none.counts.empty());
}

// A step that ends no line (a batch of dot commands, or of a paragraph that goes on)
// tells nothing: not the count the run started with, not a count twice.
TEST(LoopProgress, AStepThatEndsNoLineTellsNothing) {
  CountLog log;
  {
    LoopProgress progress(ProgressHook{&log, CountLog::record}, 4);
    progress.afterLines(4);
    progress.afterLines(5);
    progress.afterLines(5);
    progress.finish(5);
  }
  EXPECT_EQ(log.counts, (std::vector<int64_t>{5}));
}

}  // namespace

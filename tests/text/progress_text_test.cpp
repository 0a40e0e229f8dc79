#include <gtest/gtest.h>

#include <string>

#include "text/line_loop.h"
#include "text/progress_text.h"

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

// A screen row of two-byte cells, drawn in full by the hook as printAt would draw it.
struct CellRow {
  uint8_t bytes[2 * 40] = {};
  int calls = 0;
  static void draw(void* context, std::string_view text) {
    CellRow& row = *static_cast<CellRow*>(context);
    for (size_t i = 0; i < text.size() && i < 30; ++i) row.bytes[2 * i] = static_cast<uint8_t>(text[i]);
    ++row.calls;
  }
  std::string shown(size_t length) const {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>(bytes[2 * i]);
    return text;
  }
};

// The latest-only form with cells: after every step, whatever its size (a chunk may end
// many lines), the cells hold the count, the bytes between them and after the text are
// untouched, and the hook hears every new digit.
TEST(LoopProgressCells, HoldTheCountAfterEveryStep) {
  const int64_t steps[] = {1, 3, 7, 13, 64};
  const int64_t starts[] = {0, 5, 998};
  for (int64_t start : starts) {
    for (int64_t step : steps) {
      SCOPED_TRACE("start " + std::to_string(start) + ", step " + std::to_string(step));
      CellRow row;
      for (uint8_t& byte : row.bytes) byte = '#';
      ProgressHook hook{&row, nullptr, CellRow::draw};
      hook.countCells = row.bytes;
      hook.cellStride = 2;
      hook.cellRoom = 30;
      LoopProgress progress(hook, start);
      int64_t count = start;
      int newDigits = 0;
      for (int round = 0; round < 3000; ++round) {
        const int64_t before = count;
        count += step;
        if (std::to_string(count).size() > std::to_string(before).size()) ++newDigits;
        progress.afterLines(count, step);
        const std::string text = " " + std::to_string(count);
        ASSERT_EQ(row.shown(text.size()), text);
        ASSERT_EQ(row.bytes[2 * text.size()], '#');
        for (size_t i = 1; i < sizeof row.bytes; i += 2) ASSERT_EQ(row.bytes[i], '#');
      }
      progress.finish(count);
      EXPECT_GE(row.calls, 1 + newDigits);
      EXPECT_LE(row.calls, 2 + newDigits + step * 3000 / ProgressHook::LatestEvery);
    }
  }
}

// A count too wide for the room is cut at the room's end, never written past it.
TEST(LoopProgressCells, KeepWithinTheirRoom) {
  CellRow row;
  ProgressHook hook{&row, nullptr, [](void*, std::string_view) {}};
  hook.countCells = row.bytes;
  hook.cellStride = 2;
  hook.cellRoom = 3;
  LoopProgress progress(hook, 0);
  for (int64_t count = 1; count <= 1200; ++count) progress.afterLines(count, 1);
  for (size_t i = 6; i < sizeof row.bytes; ++i) EXPECT_EQ(row.bytes[i], 0) << i;
}

}  // namespace

#include "toolkit/screen_text.h"

#include <string>

#include "toolkit_fixture.h"

namespace {

using ScreenText = ToolkitTest;

TEST(Centring, OddLengthsRoundHalfToEven) {
  const struct {
    int length, column;
  } cases[] = {{1, 40},  {3, 38},  {5, 38},  {7, 36},  {20, 30}, {26, 27}, {31, 24},
               {35, 22}, {46, 17}, {49, 16}, {51, 14}, {73, 4},  {0, 40},  {78, 1},
               {79, 0},  {80, 0},  {81, 0},  {83, -2}, {85, -2}};
  for (const auto& c : cases) EXPECT_EQ(centredColumn(c.length), c.column) << "length " << c.length;
}

TEST_F(ScreenText, PrintAtCentresAndReturnsTheColumnUsed) {
  int column = 0;
  column = printAt(tk, "abc", 5, column, 14);
  EXPECT_EQ(column, 38);
  EXPECT_EQ(textAt(tk.model, 5, 37, 5), " abc ");
  EXPECT_EQ(attributeAt(tk.model, 5, 38), 14);
  EXPECT_EQ(attributeAt(tk.model, 5, 37), 31);
  // The stored column is used as given on the next call: no second centring.
  column = printAt(tk, "longer text", 6, column, 14);
  // Centred on its own, these 11 characters would start at 34, so 38 shows that the passed column
  // was kept.
  EXPECT_EQ(column, 38);
  EXPECT_EQ(textAt(tk.model, 6, 38, 11), "longer text");
}

TEST_F(ScreenText, PrintAtHidesTheCursorWithoutTheFlag) {
  placeCursor(tk, {.row = 3, .column = 4, .visible = true});
  printAt(tk, "x", 10, 10, 7);
  // Only the visibility changes; the position set before stays, although text was printed
  // elsewhere.
  EXPECT_FALSE(tk.model.cursor.visible);
  EXPECT_EQ(cursorRow(tk), 3);
  EXPECT_EQ(cursorColumn(tk), 4);
}

TEST_F(ScreenText, CursorFlagPutsAWhiteOnBlackBlankAfterTheText) {
  printAt(tk, "Name", 8, 20, 7, TextCursor::After);
  EXPECT_EQ(textAt(tk.model, 8, 20, 5), "Name ");
  EXPECT_EQ(attributeAt(tk.model, 8, 23), 7);
  EXPECT_EQ(attributeAt(tk.model, 8, 24), 15);
  // Four characters from column 20 end at 23, so the blank and the cursor go to 24.
  EXPECT_EQ(tk.model.cursor, (CursorState{8, 24, true, 6, 7}));
  EXPECT_EQ(cursorRow(tk), 8);
  EXPECT_EQ(cursorColumn(tk), 24);
}

TEST_F(ScreenText, EmptyTextWithCursorFlagWritesOnlyTheBlank) {
  const ScreenModel before = tk.model;
  printAt(tk, "", 12, 30, 7, TextCursor::After);
  EXPECT_EQ(attributeAt(tk.model, 12, 30), 15);
  EXPECT_EQ(tk.model.at(12, 30).code, ' ');
  EXPECT_EQ(tk.model.cursor.row, 12);
  EXPECT_EQ(tk.model.cursor.column, 30);
  EXPECT_TRUE(tk.model.cursor.visible);
  // Cells are indexed from 0 by row, so row 12, column 30 is 11 * 80 + 29 = 909, the one cell
  // allowed to differ.
  for (int i = 0; i < ScreenRows * ScreenColumns; ++i)
    if (i != 11 * ScreenColumns + 29) {
      EXPECT_EQ(tk.model.cells[i], before.cells[i]) << i;
    }
}

TEST_F(ScreenText, WriteDirectRunsOnInRowOrderAndKeepsTheCursor) {
  placeCursor(tk, {.row = 2, .column = 2, .visible = true});
  writeDirect(tk, "ABCDEF", 3, 78, 0x1CE);  // only the low 8 bits count
  // Columns 78 to 80 take three characters, and the rest carries on at column 1 of the next row.
  EXPECT_EQ(textAt(tk.model, 3, 78, 3), "ABC");
  EXPECT_EQ(textAt(tk.model, 4, 1, 3), "DEF");
  EXPECT_EQ(attributeAt(tk.model, 4, 1), 0xCE);
  EXPECT_EQ(tk.model.cursor, (CursorState{2, 2, true, 6, 7}));
}

TEST_F(ScreenText, EveryChangeBumpsTheRevision) {
  uint64_t seen = tk.model.revision;
  // Remembers the revision at each check, so every check covers only the calls made since the one
  // before.
  auto changed = [&] {
    const bool bumped = tk.model.revision != seen;
    seen = tk.model.revision;
    return bumped;
  };
  writeDirect(tk, "a", 1, 1, 7);
  EXPECT_TRUE(changed());
  printAt(tk, "b", 2, 2, 7, TextCursor::After);
  EXPECT_TRUE(changed());
  setColors(tk, 7, 0, 0);
  EXPECT_TRUE(changed());
  clearScreen(tk);
  EXPECT_TRUE(changed());
  placeCursor(tk, {.row = 5});
  EXPECT_TRUE(changed());
}

}  // namespace

/*
 * Draws text, boxes and saved rectangles over the edges of the 25 by 80 grid and checks the cells
 * that result. Text goes by a single index, (row - 1) * 80 + column - 1, so a line past column 80
 * runs on in the next row and only indexes outside 0 to 1999 are cut. Rectangles are cut by row
 * and column instead, without running on.
 */
#include <algorithm>
#include <climits>
#include <string>

#include "toolkit/screen_boxes.h"
#include "toolkit/screen_rect.h"
#include "toolkit/screen_text.h"
#include "toolkit_fixture.h"

namespace {

using Clipping = ToolkitTest;

// Cells that differ from the cleared blue screen, as an index list.
std::vector<int> changedCells(const ScreenModel& model) {
  std::vector<int> changed;
  for (int i = 0; i < ScreenRows * ScreenColumns; ++i)
    if (model.cells[i] != Cell{' ', 31}) changed.push_back(i);
  return changed;
}

TEST_F(Clipping, TextIsCutAtTheEdgesOfTheGrid) {
  // Row 1, column -2 is index -3, so five characters cover -3 to 1 and only cells 0 and 1 change.
  // INT_MIN and INT_MAX need care because their index does not fit an int.
  const struct {
    const char* name;
    int row, column, length;
    std::vector<int> changed;
  } cases[] = {
      {"past row 25 column 80", 25, 78, 10, {1997, 1998, 1999}},
      {"before row 1", 1, -2, 5, {0, 1}},
      {"column 0 of row 3 is the end of row 2", 3, -1, 3, {158, 159, 160}},
      {"row below the grid", 26, 1, 5, {}},
      {"row far above", INT_MIN, INT_MIN, 100, {}},
      {"row far below", INT_MAX, INT_MAX, 100, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryConsole keys;
    Toolkit t{keys};
    // Sets the attribute 31 (background 1 * 16 + text 15) that changedCells takes as untouched.
    setColors(t, 15, 1, 9);
    clearScreen(t);
    writeDirect(t, std::string(c.length, 'x'), c.row, c.column, 7);
    EXPECT_EQ(changedCells(t.model), c.changed);
  }
}

TEST_F(Clipping, CursorAfterTextEndingAtColumn80StaysOnTheGrid) {
  printAt(tk, "end", 25, 78, 7, TextCursor::After);
  EXPECT_EQ(textAt(tk.model, 25, 78, 3), "end");
  // The next cell would be index 2000, so the cursor is held on the last one, yet cursorColumn
  // still gives 81.
  EXPECT_EQ(tk.model.cursor, (CursorState{25, 80, true, 6, 7}));
  EXPECT_EQ(cursorColumn(tk), 81);
  printAt(tk, "end", 10, 78, 7, TextCursor::After);
  EXPECT_EQ(tk.model.at(11, 1), (Cell{' ', 15}));
  EXPECT_EQ(tk.model.cursor, (CursorState{11, 1, true, 6, 7}));
}

TEST_F(Clipping, CentringATextTooLongForTheRowStaysOnTheGrid) {
  const int column = printAt(tk, std::string(200, 'x'), 1, 0, 7);
  EXPECT_EQ(column, -60);
  // Column -60 is index -61, so 61 of the 200 characters fall before the grid.
  EXPECT_EQ(changedCells(tk.model).size(), 200u - 61u);
}

TEST_F(Clipping, BoxesReachingOffTheGridDrawOnlyTheirCellsOnIt) {
  drawBox(tk, 20, 70, 30, 90, 79, 15);
  EXPECT_EQ(tk.model.at(20, 70).code, 201);
  EXPECT_EQ(tk.model.at(21, 70).code, 186);
  EXPECT_EQ(tk.model.at(21, 71), (Cell{' ', 79}));
  // Row-order: a line past column 80 runs on at the start of the next row.
  EXPECT_EQ(tk.model.at(21, 1).code, 205);
  // Far-off and inverted boxes cost a screenful of rows at most and never write off
  // the grid (the sanitizers watch the writes).
  const struct {
    int top, left, bottom, right;
  } extremes[] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                  {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
                  {-30000, -30000, 30000, 30000},
                  {5, 5, 3, 3}};
  for (const auto& box : extremes) {
    drawBox(tk, box.top, box.left, box.bottom, box.right, 79, 15);
    EXPECT_FALSE(tk.model.cursor.visible);
  }
}

// drawBox step by step with writeDirect, every row drawn: what a box reaching off the
// grid must leave on it.
void drawBoxRowByRow(Toolkit& tk, int top, int left, int bottom, int right) {
  // The column right itself is not drawn: 70 to 90 is 20 cells, 70 to 89.
  const int w = right - left;
  const auto line = [&](char first, char middle, char last) {
    return first + std::string(std::max(w - 2, 0), middle) + last;
  };
  writeDirect(tk, line(char(201), char(205), char(187)), top, left, 79);
  for (int row = top + 1; row <= bottom; ++row)
    writeDirect(tk, line(char(186), ' ', char(186)), row, left, 79);
  writeDirect(tk, line(char(200), char(205), char(188)), bottom, left, 79);
  // Starts two cells in and is w - 4 wide, so one cell of attribute 79 stays between each side and
  // the inner area.
  for (int row = top + 1; row <= bottom - 1; ++row)
    writeDirect(tk, std::string(std::max(w - 4, 0), ' '), row, left + 2, 15);
}

TEST_F(Clipping, BoxesReachingOffTheGridMatchTheRowByRowDrawing) {
  // The fourth box ends at row -2, but its 960-cell bottom line starts at index -201 and reaches
  // cell 758, so skipping rows by number alone would lose it.
  const struct {
    int top, left, bottom, right;
  } boxes[] = {{-100, -3000, 30, 3000}, {-40, 1, 60, 81}, {20, 75, 400, 90},
               {-500, 40, -2, 1000},    {3, -200, 8, 30}, {24, 1, 26, 80}};
  for (const auto& box : boxes) {
    SCOPED_TRACE(::testing::Message()
                 << box.top << "," << box.left << "," << box.bottom << "," << box.right);
    MemoryConsole keysA, keysB;
    Toolkit drawn{keysA}, expected{keysB};
    drawBox(drawn, box.top, box.left, box.bottom, box.right, 79, 15);
    drawBoxRowByRow(expected, box.top, box.left, box.bottom, box.right);
    EXPECT_TRUE(drawn.model.cells == expected.model.cells);
  }
}

TEST_F(Clipping, RectanglesAreCutToTheGrid) {
  std::vector<Cell> saved;
  saveRect(tk, saved, -5, 75, 2, 90);
  EXPECT_EQ(saved.size(), 2u * 6u);
  drawBox(tk, 1, 1, 25, 81, 79, 15);
  // The same corners are cut the same way, so each of the 12 saved cells returns to its place; row
  // 3 keeps the box.
  restoreRect(tk, saved, -5, 75, 2, 90);
  EXPECT_EQ(tk.model.at(1, 75), (Cell{' ', 31}));
  EXPECT_EQ(tk.model.at(2, 80), (Cell{' ', 31}));
  EXPECT_EQ(tk.model.at(3, 80).code, 186);
  // A short buffer restores what it holds and no more.
  restoreRect(tk, {Cell{'a', 7}}, 10, 10, 12, 12);
  EXPECT_EQ(tk.model.at(10, 10), (Cell{'a', 7}));
  EXPECT_EQ(tk.model.at(10, 11), (Cell{' ', 15}));
  saveRect(tk, saved, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(saved.size(), 2000u);
  saveRect(tk, saved, 30, 1, 40, 80);
  EXPECT_TRUE(saved.empty());
}

}  // namespace

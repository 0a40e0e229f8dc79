/*
 * Checks the drawing of framed boxes, the title bar and the fresh screen built on them, and the
 * saving and restoring of a rectangle of cells. The two kinds of rectangle count differently: a
 * box stops one column short of its right argument, while a saved rectangle includes both bounds.
 * Cells outside a drawn area are expected to keep their earlier contents, so the tests look at the
 * neighbours as well as the shape itself.
 */
#include "toolkit/screen_boxes.h"

#include <cstdlib>
#include <string>

#include "toolkit/screen_rect.h"
#include "toolkit/screen_text.h"
#include "toolkit_fixture.h"

namespace {

using Boxes = ToolkitTest;

std::string repeat(int count, char c) { return std::string(count, c); }
// Double-line frame characters of the DOS code page. They lie above 127 and can be negative as
// char, hence the casts to uint8_t where they are compared with a cell's code.
const char TL = char(201), TR = char(187), BL = char(200), BR = char(188), H = char(205),
           V = char(186);

TEST_F(Boxes, FrameEndsOneColumnShortOfRightWithMarginColumns) {
  drawBox(tk, 5, 9, 22, 74, 63, 15);
  // The right argument 74 is exclusive, so the box covers columns 9 to 73, 65 in all.
  const int w = 74 - 9;
  EXPECT_EQ(textAt(tk.model, 5, 9, w), TL + repeat(w - 2, H) + TR);
  EXPECT_EQ(textAt(tk.model, 22, 9, w), BL + repeat(w - 2, H) + BR);
  for (int row = 6; row <= 21; ++row) {
    EXPECT_EQ(textAt(tk.model, row, 9, w), V + repeat(w - 2, ' ') + V) << row;
    EXPECT_EQ(attributeAt(tk.model, row, 9), 63);
    // The blank column inside each side takes the frame's colour, so the inner colour runs only
    // from 11 to 71.
    EXPECT_EQ(attributeAt(tk.model, row, 10), 63) << "left margin";
    EXPECT_EQ(attributeAt(tk.model, row, 11), 15);
    EXPECT_EQ(attributeAt(tk.model, row, 71), 15);
    EXPECT_EQ(attributeAt(tk.model, row, 72), 63) << "right margin";
    EXPECT_EQ(attributeAt(tk.model, row, 73), 63);
    EXPECT_EQ(attributeAt(tk.model, row, 74), 31) << "right is past the frame";
    EXPECT_EQ(attributeAt(tk.model, row, 8), 31);
  }
  EXPECT_EQ(attributeAt(tk.model, 4, 9), 31);
  EXPECT_EQ(attributeAt(tk.model, 23, 9), 31);
  EXPECT_FALSE(tk.model.cursor.visible);
}

TEST_F(Boxes, TwoRowBoxHasOnlyItsTopAndBottomLines) {
  const ScreenModel before = tk.model;
  drawBox(tk, 10, 20, 11, 22, 79, 15);  // right - left = 2: corners only
  EXPECT_EQ(textAt(tk.model, 10, 19, 4), std::string(" ") + TL + TR + " ");
  EXPECT_EQ(textAt(tk.model, 11, 19, 4), std::string(" ") + BL + BR + " ");
  // With no row between top and bottom, the four corners are the only cells that may change.
  for (int row = 1; row <= ScreenRows; ++row)
    for (int column = 1; column <= ScreenColumns; ++column)
      if ((row != 10 && row != 11) || (column != 20 && column != 21)) {
        EXPECT_EQ(tk.model.at(row, column), before.at(row, column)) << row << "," << column;
      }
}

TEST_F(Boxes, TitleBarKeepsColumn80AndShowsTheGreyBar) {
  showTitleBar(tk);
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(tk.model.at(row, 80), (Cell{' ', 31})) << row;
    EXPECT_EQ(attributeAt(tk.model, row, 1), 79);
    EXPECT_EQ(attributeAt(tk.model, row, 79), 79);
  }
  EXPECT_EQ(tk.model.at(1, 79).code, static_cast<uint8_t>(TR));
  EXPECT_EQ(tk.model.at(3, 1).code, static_cast<uint8_t>(BL));
  EXPECT_EQ(tk.model.at(2, 2), (Cell{' ', 79}));
  EXPECT_EQ(tk.model.at(2, 78), (Cell{' ', 79}));
  // The grey bar fills columns 3 to 77, 75 cells, inside a frame that spans 1 to 79. Attribute 112
  // is 7 * 16 + 0, black on light grey.
  for (int column = 3; column <= 77; ++column) EXPECT_EQ(attributeAt(tk.model, 2, column), 112);
  // The banner is centred on the bar, with as many blanks before it as after it.
  const std::string bar = textAt(tk.model, 2, 3, 75);
  const int first = static_cast<int>(bar.find_first_not_of(' '));
  const int last = static_cast<int>(bar.find_last_not_of(' '));
  EXPECT_EQ(bar.substr(first, last - first + 1), TitleBanner);
  // Index 74 is the bar's last cell, so 74 - last counts the blanks behind the banner. A
  // difference of one is allowed because an odd number of blanks cannot be split evenly.
  EXPECT_LE(std::abs(first - (74 - last)), 1)
      << first << " blanks before, " << 74 - last << " after";
  EXPECT_EQ(rowText(tk.model, 25), repeat(29, ' ') + " ESC = QUIT PROGRAM " + repeat(31, ' '));
  EXPECT_EQ(attributeAt(tk.model, 25, 30), 23);
  EXPECT_EQ(attributeAt(tk.model, 25, 49), 23);
  EXPECT_EQ(attributeAt(tk.model, 25, 50), 31);
  EXPECT_FALSE(tk.model.cursor.visible);
}

TEST_F(Boxes, BeginScreenClearsToWhiteOnBlueUnderTheTitleBar) {
  // Other colours, stray text and a visible cursor are set first, so the checks below pass only if
  // beginScreen resets each of them.
  setColors(tk, 7, 0, 0);
  clearScreen(tk);
  writeDirect(tk, "old", 10, 10, 7);
  placeCursor(tk, {.row = 9, .column = 9, .visible = true});
  beginScreen(tk);
  EXPECT_EQ(tk.model.foreground, 15);
  EXPECT_EQ(tk.model.background, 1);
  EXPECT_EQ(tk.model.border, 9);
  EXPECT_EQ(tk.model.at(10, 10), (Cell{' ', 31}));
  EXPECT_EQ(tk.model.at(1, 80), (Cell{' ', 31}));
  EXPECT_EQ(tk.model.at(1, 1).code, static_cast<uint8_t>(TL));
  EXPECT_EQ(attributeAt(tk.model, 2, 2), 79);
  EXPECT_EQ(attributeAt(tk.model, 2, 40), 112);
  EXPECT_EQ(textAt(tk.model, 25, 30, 20), QuitHint);
  EXPECT_EQ(attributeAt(tk.model, 25, 30), 23);
  EXPECT_EQ(cursorRow(tk), 1);
  EXPECT_EQ(cursorColumn(tk), 1);
  EXPECT_FALSE(tk.model.cursor.visible);
}

// Each row gets its own letter and attribute, so a cell restored to the wrong row would show.
TEST_F(Boxes, SaveAndRestoreCopyTheRectangleBoundsIncluded) {
  for (int row = 1; row <= ScreenRows; ++row)
    writeDirect(tk, std::string(ScreenColumns, static_cast<char>('A' + row)), row, 1, row);
  const ScreenModel before = tk.model;
  std::vector<Cell> saved;
  saveRect(tk, saved, 4, 10, 6, 20);
  ASSERT_EQ(saved.size(), 3u * 11u);
  EXPECT_EQ(saved.front(), before.at(4, 10));
  // Cells are stored row by row: with 11 columns to a row, index 11 is the first cell of row 5.
  EXPECT_EQ(saved[11], before.at(5, 10));
  EXPECT_EQ(saved.back(), before.at(6, 20));
  // Right is 81 because the bound is exclusive; this box overwrites the whole screen, column 80
  // included.
  drawBox(tk, 1, 1, 25, 81, 79, 15);
  restoreRect(tk, saved, 4, 10, 6, 20);
  for (int row = 4; row <= 6; ++row)
    for (int column = 10; column <= 20; ++column)
      EXPECT_EQ(tk.model.at(row, column), before.at(row, column)) << row << "," << column;
  // The cells just outside must still show the box, which proves that restoring wrote no wider
  // than the rectangle.
  EXPECT_NE(tk.model.at(4, 9), before.at(4, 9));
  EXPECT_NE(tk.model.at(4, 21), before.at(4, 21));
}

}  // namespace

// Double-line framed boxes, the title bar and the opening of a screen.
#include "toolkit/screen_boxes.h"

#include <algorithm>
#include <string>

#include "toolkit/colours.h"
#include "toolkit/screen_cells.h"
#include "toolkit/screen_console.h"
#include "toolkit/screen_text.h"

namespace {
constexpr uint8_t TopLeft = 201, TopRight = 187, BottomLeft = 200, BottomRight = 188;
constexpr uint8_t Horizontal = 205, Vertical = 186;

// One frame line from `left`: a first cell, `inner` copies of a middle cell, a last cell.
void frameLine(Toolkit& tk, int64_t row, int64_t left, int64_t inner, uint8_t first, uint8_t middle,
               uint8_t last, uint8_t attribute) {
  inner = std::max<int64_t>(inner, 0);
  putRun(tk, row, left, 1, first, attribute);
  putRun(tk, row, left + 1, inner, middle, attribute);
  putRun(tk, row, left + 1 + inner, 1, last, attribute);
}

// Calls draw(row) for rows first..last in order, but only for rows whose run from
// `column` can still show: a row whose run starts 80 or more cells before the grid is
// covered on the grid by the next row's run, and a row that starts past the grid
// shows nothing. So even a huge box draws at most a screenful of rows.
template <typename Draw>
void forRowsOnGrid(int64_t first, int64_t last, int64_t column, Draw&& draw) {
  const int64_t covered = (1 - column) / ScreenColumns - 1;
  const int64_t highest = (int64_t{ScreenRows} * ScreenColumns + 1 - column) / ScreenColumns + 2;
  for (int64_t row = std::max(first, std::min(last, covered)); row <= std::min(last, highest);
       ++row)
    draw(row);
}
}  // namespace

void drawBox(Toolkit& tk, int top, int left, int bottom, int right, int frameAttribute,
             int fillAttribute) {
  hideCursor(tk);
  const auto frame = static_cast<uint8_t>(frameAttribute & 0xFF);
  const auto fill = static_cast<uint8_t>(fillAttribute & 0xFF);
  const int64_t w = int64_t{right} - left;
  frameLine(tk, top, left, w - 2, TopLeft, Horizontal, TopRight, frame);
  forRowsOnGrid(int64_t{top} + 1, bottom, left, [&](int64_t row) {
    frameLine(tk, row, left, w - 2, Vertical, ' ', Vertical, frame);
  });
  // The bottom line replaces the side line just written on that row.
  frameLine(tk, bottom, left, w - 2, BottomLeft, Horizontal, BottomRight, frame);
  const int64_t fillColumn = int64_t{left} + 2;
  forRowsOnGrid(int64_t{top} + 1, int64_t{bottom} - 1, fillColumn,
                [&](int64_t row) { putRun(tk, row, fillColumn, w - 4, ' ', fill); });
}

void showTitleBar(Toolkit& tk) {
  drawBox(tk, 1, 1, 3, 80, Colour::WhiteOnRed, Colour::WhiteOnBlack);
  constexpr int barLeft = 3, barWidth = 75;
  printAt(tk, std::string(barWidth, ' '), 2, barLeft, Colour::BlackOnGrey);
  printAt(tk, TitleBanner, 2, barLeft + (barWidth - static_cast<int>(TitleBanner.size())) / 2,
          Colour::BlackOnGrey);
  printAt(tk, QuitHint, 25, 0, Colour::GreyOnBlue);
}

void beginScreen(Toolkit& tk) {
  // White (15) on blue (1), light blue (9) around: every cell becomes attribute 31.
  setColors(tk, 15, 1, 9);
  clearScreen(tk);
  showTitleBar(tk);
}

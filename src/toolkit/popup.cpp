// The yes/no question popup.
#include "toolkit/popup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/choice.h"
#include "toolkit/colours.h"
#include "toolkit/screen_boxes.h"
#include "toolkit/screen_console.h"
#include "toolkit/screen_rect.h"
#include "toolkit/screen_text.h"

PopupAnswer questionPopup(Toolkit& tk, std::string_view prompt, int row, int column,
                          std::string_view about) {
  // Kept on the screen: the frame needs a row above and below, and the padded prompt
  // with its frame, margins and the saved column beyond fits in 80 columns when the
  // prompt has at most 71 characters.
  constexpr int longestPrompt = ScreenColumns - 9;
  prompt = prompt.substr(0, longestPrompt);
  row = std::clamp(row, 2, ScreenRows - 1);
  const std::string padded = " " + std::string(prompt) + "  ";
  const int m = static_cast<int>(padded.size());
  if (column == 0)
    column = centredColumn(m);
  else
    column = std::clamp(column, 3, ScreenColumns - 3 - m);
  const int end = column + m;

  std::vector<Cell> saved;
  saved.reserve(PopupBufferCells);
  saveRect(tk, saved, row - 1, column - 2, row + 1, end + 3);
  drawBox(tk, row - 1, column - 2, row + 1, end + 3, Colour::WhiteOnRed, Colour::WhiteOnBlack);
  printAt(tk, padded, row, column, Colour::WhiteOnBlack);
  CursorPlacement answer;
  answer.row = row;
  answer.column = end - 2;
  answer.visible = true;
  placeCursor(tk, answer);
  const Choice choice = askChoice(tk, YesNoEnter, about);
  restoreRect(tk, saved, row - 1, column - 2, row + 1, end + 3);
  return {choice, column};
}

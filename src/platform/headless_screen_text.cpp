#include "platform/headless_screen_text.h"

#include "platform/cp437_glyphs.h"

namespace {

bool blankCell(const Cell& cell) { return cell.code == 32 || cell.code == 0; }

}  // namespace

std::string headlessScreenText(const ScreenModel& model) {
  std::string text;
  size_t keep = 0;  // length of the text up to the last row with anything in it
  for (int row = 1; row <= ScreenRows; ++row) {
    int width = ScreenColumns;
    while (width > 0 && blankCell(model.at(row, width))) --width;
    for (int column = 1; column <= width; ++column) {
      appendUtf8(text, cp437ToUnicode(model.at(row, column).code));
    }
    text += '\n';
    if (width > 0) keep = text.size();
  }
  text.resize(keep);
  return text;
}

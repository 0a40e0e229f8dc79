#include "platform/headless_screen_text.h"

#include <array>
#include <cstring>

#include "codepage/cp437.h"
#include "codepage/utf8_form.h"

namespace {

bool blankCell(const Cell& cell) { return cell.code == 32 || cell.code == 0; }

// Each code's UTF-8 form, worked out once when the program is built; code 0 is a blank.
constexpr std::array<Utf8Form, 256> CellForms = [] {
  std::array<Utf8Form, 256> forms{};
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = cp437ToUnicode(static_cast<uint8_t>(code));
    forms[code] = utf8Form(glyph == 0 ? U' ' : glyph);
  }
  return forms;
}();

}  // namespace

std::string headlessScreenText(const ScreenModel& model) {
  // Filled in place, as each glyph appended on its own costs more than the screen's
  // whole drawing: the largest a screen can take, cut to what it took.
  std::string text(ScreenRows * (ScreenColumns * sizeof(Utf8Form::bytes) + 1), '\0');
  char* out = text.data();
  size_t used = 0;
  size_t keep = 0;  // length of the text up to the last row with anything in it
  for (int row = 1; row <= ScreenRows; ++row) {
    int width = ScreenColumns;
    while (width > 0 && blankCell(model.at(row, width))) --width;
    for (int column = 1; column <= width; ++column) {
      // All four bytes, which the glyph's room holds, then as many as it takes.
      const Utf8Form& form = CellForms[model.at(row, column).code];
      std::memcpy(out + used, form.bytes, sizeof form.bytes);
      used += form.size;
    }
    out[used++] = '\n';
    if (width > 0) keep = used;
  }
  text.resize(keep);
  return text;
}

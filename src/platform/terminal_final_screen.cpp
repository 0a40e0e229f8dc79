#include "platform/terminal_final_screen.h"

#include <algorithm>

#include "platform/cp437_glyphs.h"

namespace {

// A cell the normal screen shows the same as nothing: a blank on black.
bool invisible(const Cell& cell) {
  bool blankGlyph = cell.code == 32 || cell.code == 0 || cell.code == 255;
  return blankGlyph && (cell.attribute & 0x70) == 0;
}

int lastVisibleColumn(const ScreenModel& model, int row) {
  for (int column = ScreenColumns; column >= 1; --column) {
    if (!invisible(model.at(row, column))) return column;
  }
  return 0;
}

// The terminal's character for a VT100 line-drawing letter.
char mappedDrawing(const LineDrawingSet& drawing, char letter) {
  for (size_t i = 0; i + 1 < drawing.map.size(); i += 2) {
    if (drawing.map[i] == letter) return drawing.map[i + 1];
  }
  return letter;
}

// The double and single line-drawing glyphs of code page 437 (179 to 218).
bool boxGlyph(uint8_t code) { return code >= 179 && code <= 218; }

bool blankGlyph(uint8_t code) { return code == 32 || code == 0 || code == 255; }

void appendGlyph(std::string& out, uint8_t code, bool utf8) {
  if (utf8) {
    appendUtf8(out, cp437ToUnicode(code));
  } else {
    out += asciiLookalike(code);
  }
}

}  // namespace

std::string finalScreenText(const ScreenModel& model, ColourMode mode, bool utf8,
                            const LineDrawingSet* drawing) {
  if (drawing != nullptr && drawing->enter.empty()) drawing = nullptr;
  int lastRow = 0;
  for (int row = 1; row <= ScreenRows; ++row) {
    if (lastVisibleColumn(model, row) > 0) lastRow = row;
  }
  int cursorRow = std::clamp(model.cursor.row, 1, ScreenRows);
  lastRow = std::max(lastRow, cursorRow - 1);

  std::string out;
  if (!utf8 && drawing != nullptr) out += drawing->enable;
  for (int row = 1; row <= lastRow; ++row) {
    int width = lastVisibleColumn(model, row);
    int current = -1;
    for (int column = 1; column <= width; ++column) {
      const Cell& cell = model.at(row, column);
      if (cell.attribute != current) {
        out += sgrForAttribute(cell.attribute, mode);
        current = cell.attribute;
      }
      char letter = (!utf8 && drawing != nullptr) ? lineDrawingFor(cell.code) : 0;
      if (utf8) {
        appendUtf8(out, cp437ToUnicode(cell.code));
      } else if (letter != 0) {
        out += drawing->enter;
        out += mappedDrawing(*drawing, letter);
        out += drawing->leave;
      } else {
        out += asciiLookalike(cell.code);
      }
    }
    // Reset before the line feed, so that a scroll does not paint the new line.
    if (current != -1) out += "\x1b[0m";
    out += '\n';
  }
  int cursorColumn = std::clamp(model.cursor.column, 1, ScreenColumns);
  if (cursorColumn > 1) out += "\x1b[" + std::to_string(cursorColumn - 1) + "C";
  return out;
}

std::string narrowScreenText(const ScreenModel& model, ColourMode mode, bool utf8, int columns) {
  const int width = std::max(columns, 1);
  std::string out;
  // Cells first to last of a row as one line in their colours.
  auto appendLine = [&](int row, int first, int last) {
    int current = -1;
    for (int column = first; column <= last; ++column) {
      const Cell& cell = model.at(row, column);
      if (cell.attribute != current) {
        out += sgrForAttribute(cell.attribute, mode);
        current = cell.attribute;
      }
      appendGlyph(out, boxGlyph(cell.code) ? static_cast<uint8_t>(32) : cell.code, utf8);
    }
    out += "\x1b[0m\n";
  };
  for (int row = 1; row <= ScreenRows; ++row) {
    // The text of the row: from its first cell that is neither blank nor frame to
    // its last.
    int first = 0;
    int last = 0;
    for (int column = 1; column <= ScreenColumns; ++column) {
      uint8_t code = model.at(row, column).code;
      if (blankGlyph(code) || boxGlyph(code)) continue;
      if (first == 0) first = column;
      last = column;
    }
    if (first == 0) continue;
    // A row longer than the width breaks between words, at the gap between two
    // fields (two blanks or more) where there is one, so that a figure stays whole
    // and with its label; a word longer than the width is cut at it.
    while (last - first + 1 > width) {
      int gapEnd = 0;    // the column after the last wide gap that lets the line fit
      int blankEnd = 0;  // the same for any blank
      for (int column = first + 1; column <= first + width; ++column) {
        if (!blankGlyph(model.at(row, column).code) || blankGlyph(model.at(row, column - 1).code))
          continue;
        // `column` begins a run of blanks; the line would end before it.
        int after = column;
        while (after <= last && blankGlyph(model.at(row, after).code)) ++after;
        blankEnd = column;
        if (after - column >= 2) gapEnd = column;
      }
      int end = gapEnd != 0 ? gapEnd : blankEnd != 0 ? blankEnd : first + width;
      appendLine(row, first, end - 1);
      first = end;
      while (first <= last && blankGlyph(model.at(row, first).code)) ++first;
    }
    appendLine(row, first, last);
  }
  return out;
}

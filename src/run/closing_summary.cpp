#include "run/closing_summary.h"

#include <algorithm>

#include "platform/screen_name.h"
#include "run/version.h"
#include "toolkit/colours.h"
#include "toolkit/screen_boxes.h"
#include "toolkit/screen_console.h"
#include "toolkit/screen_text.h"

namespace {

// Row 3 and row 11: joins the title bar's edge and the middle line to the box sides.
std::string dividerText() {
  std::string divider(1, static_cast<char>(204));
  divider.append(77, static_cast<char>(205));
  divider += static_cast<char>(185);
  return divider;
}

// An empty name, or one made only of blanks, names no file.
bool namesNoFile(const std::string& name) {
  return name.find_last_not_of(' ') == std::string::npos;
}

std::string shownName(const std::string& name) { return namesNoFile(name) ? "NO FILE" : name; }

// The names row has to stay inside the box's white field (columns 3 to 77); centred,
// 74 characters is the most that does.
constexpr std::string::size_type NamesRowRoom = 74;

// Both names in quotes, each shortened in the middle as far as the row needs: a name
// that needs no more than half the room keeps its whole self, the other takes the rest.
std::string namesRow(const std::string& fileSpec, const std::string& outputName) {
  const std::string before = "Converted  \"";
  const std::string middle = "\"  To  \"";
  const std::string after = "\"";
  std::string pattern = screenNameCells(fileSpec);
  std::string output = screenNameCells(outputName);
  const std::string::size_type room = NamesRowRoom - before.size() - middle.size() - after.size();
  if (pattern.size() + output.size() > room) {
    const std::string::size_type half = room / 2;
    std::string::size_type patternRoom = room - std::min(output.size(), half);
    if (pattern.size() < half) patternRoom = pattern.size();
    pattern = shortenedName(pattern, patternRoom);
    output = shortenedName(output, room - pattern.size());
  }
  return before + pattern + middle + output + after;
}

// True when `text`, centred, stays inside the box's field (columns 3 to 77), off the
// margin cells beside the frame.
bool fitsTheField(const std::string& text) {
  const int length = static_cast<int>(text.size());
  const int column = centredColumn(length);
  return column >= 3 && column + length - 1 <= 77;
}

}  // namespace

std::string numberText(int64_t value) {
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return (value < 0 ? "-" : " ") + std::to_string(magnitude);
}

std::string contactLine() {
  constexpr std::string::size_type Width = 73;
  std::string line = std::string(ProgramName) + " v" + std::string(ProgramVersion) +
                     "  -  manual: man linesweep  -  summary: linesweep --help";
  line.resize(Width, ' ');
  return line;
}

int showClosingSummary(Toolkit& tk, const SummaryFigures& figures) {
  setColors(tk, 7, 0, 0);
  clearScreen(tk);
  drawBox(tk, 1, 1, 14, 80, Colour::WhiteOnRed, Colour::WhiteOnBlack);
  showTitleBar(tk);
  printAt(tk, std::string(30, ' '), 25, 0, Colour::WhiteOnBlack);
  const std::string divider = dividerText();
  printAt(tk, divider, 3, 1, Colour::WhiteOnRed);

  printAt(tk, namesRow(shownName(figures.FileSpec), shownName(figures.OutputName)), 5, 0,
          Colour::WhiteOnBlack);
  printAt(tk,
          "Lines Of Text Input =" + numberText(figures.linesRead) +
              "     Lines Of Text Output =" + numberText(figures.linesWritten),
          7, 0, Colour::YellowOnBlack);
  if (!namesNoFile(figures.OutputName)) {
    int64_t difference = figures.InputBytes - figures.OutputBytes;
    // Shown without a sign: a grown file and a shrunk one read the same.
    if (difference < 0) difference = -difference;
    const std::string sizes = "Input Bytes =" + numberText(figures.InputBytes) +
                              "   Output Bytes =" + numberText(figures.OutputBytes);
    const std::string differenceText = "Difference =" + numberText(difference);
    const std::string oneRow = sizes + "   " + differenceText;
    if (fitsTheField(oneRow)) {
      printAt(tk, oneRow, 9, 0, Colour::YellowOnBlack);
    } else {
      // Sizes of many gigabytes: centred on one row they would cover the margin.
      printAt(tk, sizes, 9, 0, Colour::YellowOnBlack);
      printAt(tk, differenceText, 10, 0, Colour::YellowOnBlack);
    }
  }
  printAt(tk, divider, 11, 1, Colour::WhiteOnRed);
  printAt(tk, std::string(75, ' '), 12, 3, Colour::BlackOnGrey);
  printAt(tk, std::string(75, ' '), 13, 3, Colour::BlackOnGrey);
  printAt(tk, contactLine(), 12, 0, Colour::BlackOnGrey);
  placeCursor(tk, CursorPlacement{.row = 16, .column = 1, .visible = true});

  tk.console.finish(tk.model);
  return 0;
}

#include "run/closing_summary.h"

#include "run/run_control.h"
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

// An empty name, or one made only of blanks, is shown as "NO FILE".
std::string shownName(const std::string& name) {
  return name.find_last_not_of(' ') == std::string::npos ? "NO FILE" : name;
}

// The names row has to stay inside the box's white field (columns 3 to 77); centred,
// 74 characters is the most that does. Only a long pattern from the command line can
// pass that; its front is cut, so the file part stays.
constexpr std::string::size_type NamesRowRoom = 74;

std::string namesRow(const std::string& fileSpec, const std::string& outputName) {
  const std::string before = "Converted  \"";
  const std::string middle = "\"  To  \"";
  const std::string after = "\"";
  std::string shown = fileSpec;
  std::string::size_type fixed = before.size() + middle.size() + outputName.size() + after.size();
  if (fixed + shown.size() > NamesRowRoom && fixed + 3 < NamesRowRoom) {
    std::string::size_type keep = NamesRowRoom - fixed - 3;
    shown = "..." + shown.substr(shown.size() - keep);
  }
  return before + shown + middle + outputName + after;
}

// Row 9 centred stays off the frame (columns 2 to 78) up to this length.
constexpr std::string::size_type SizesRowRoom = 77;

}  // namespace

std::string numberText(int64_t value) {
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return (value < 0 ? "-" : " ") + std::to_string(magnitude);
}

std::string contactLine() {
  constexpr std::string::size_type Width = 73;
  std::string text = std::string(ProgramName) + " " + std::string(ProgramVersion) +
                     "  -  manual: man linesweep  -  summary: linesweep --help";
  if (text.size() > Width) text.resize(Width);
  std::string::size_type left = (Width - text.size()) / 2;
  std::string line(left, ' ');
  line += text;
  line.resize(Width, ' ');
  return line;
}

int showClosingSummary(Toolkit& tk, RunState& run) {
  RunSettings& settings = run.settings;
  setColors(tk, 7, 0, 0);
  clearScreen(tk);

  if (!settings.OutputName.empty() && run.pair.isOpen()) {
    run.InputBytes = run.pair.input->size();
    run.OutputBytes = run.pair.output->size();
  }
  closePair(run.pair);

  drawBox(tk, 1, 1, 14, 80, Colour::WhiteOnRed, Colour::WhiteOnBlack);
  showTitleBar(tk);
  printAt(tk, std::string(30, ' '), 25, 0, Colour::WhiteOnBlack, 0);
  const std::string divider = dividerText();
  printAt(tk, divider, 3, 1, Colour::WhiteOnRed, 0);

  settings.FileSpec = shownName(settings.FileSpec);
  settings.OutputName = shownName(settings.OutputName);

  printAt(tk, namesRow(settings.FileSpec, settings.OutputName), 5, 0, Colour::WhiteOnBlack, 0);
  const PipelineState& counts = run.pipeline;
  printAt(tk,
          "Lines Of Text Input =" + numberText(counts.LineCount) +
              "     Lines Of Text Output =" + numberText(counts.LineCount - counts.DroppedCount),
          7, 0, Colour::YellowOnBlack, 0);
  if (settings.OutputName != "NO FILE") {
    int64_t difference = run.InputBytes - run.OutputBytes;
    // Shown without a sign: a grown file and a shrunk one read the same.
    if (difference < 0) difference = -difference;
    const std::string sizes =
        "Input Bytes =" + numberText(run.InputBytes) + "   Output Bytes =" + numberText(run.OutputBytes);
    const std::string differenceText = "Difference =" + numberText(difference);
    const std::string oneRow = sizes + "   " + differenceText;
    if (oneRow.size() <= SizesRowRoom) {
      printAt(tk, oneRow, 9, 0, Colour::YellowOnBlack, 0);
    } else {
      // Sizes of many gigabytes: centred on one row they would cover the frame.
      printAt(tk, sizes, 9, 0, Colour::YellowOnBlack, 0);
      printAt(tk, differenceText, 10, 0, Colour::YellowOnBlack, 0);
    }
  }
  printAt(tk, divider, 11, 1, Colour::WhiteOnRed, 0);
  printAt(tk, std::string(75, ' '), 12, 3, Colour::BlackOnGrey, 0);
  printAt(tk, std::string(75, ' '), 13, 3, Colour::BlackOnGrey, 0);
  printAt(tk, contactLine(), 12, 0, Colour::BlackOnGrey, 0);
  placeCursor(tk, CursorPlacement{.row = 16, .column = 1, .visible = 1});

  tk.console.finish(tk.model);
  return 0;
}

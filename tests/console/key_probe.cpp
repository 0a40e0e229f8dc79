// Shows a small screen on whatever console the program would pick and writes every
// key it reads to a file, one "charCode scanCode insertMode" line each, until 'q'.
// Then it ends with a summary-like screen through the console's finish, so the
// terminal test can see the final rows and the cursor row.
//
// 'x' ends at once through std::exit(3) and 't' by an exception nobody catches, so
// the test can see the terminal put back on those ways out too.
//
// The first line of the file is "ready <pid> <terminal|headless>", written once the
// screen is shown.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/console_select.h"
#include "platform/stop_signal.h"
#include "toolkit/key_reader.h"
#include "toolkit/screen_model.h"
#include "toolkit/toolkit.h"

namespace {

void fill(ScreenModel& model, int attribute) {
  for (Cell& cell : model.cells) cell = {32, static_cast<uint8_t>(attribute)};
}

void text(ScreenModel& model, int row, int column, std::string_view s, int attribute) {
  for (char c : s)
    model.at(row, column++) = {static_cast<uint8_t>(c), static_cast<uint8_t>(attribute)};
}

void box(ScreenModel& model, int top, int left, int bottom, int right, int frame, int inside) {
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      bool edgeRow = row == top || row == bottom;
      bool edgeColumn = column == left || column == right;
      uint8_t code = 32;
      if (edgeRow && edgeColumn) {
        code = row == top ? (column == left ? 201 : 187) : (column == left ? 200 : 188);
      } else if (edgeRow) {
        code = 205;
      } else if (edgeColumn) {
        code = 186;
      }
      model.at(row, column) = {code, static_cast<uint8_t>(edgeRow || edgeColumn ? frame : inside)};
    }
  }
}

ScreenModel probeScreen() {
  ScreenModel model;
  fill(model, 31);  // white on blue
  model.border = 9;
  for (int column = 3; column <= 77; ++column) model.at(2, column) = {32, 112};
  box(model, 5, 10, 9, 40, 79, 15);
  text(model, 7, 12, "KEY PROBE", 15);
  model.at(12, 5) = {'B', 0x9E};  // blinking yellow on blue
  model.at(12, 7) = {130, 31};    // é
  model.at(12, 8) = {1, 31};      // ☺
  model.cursor = {12, 20, true, 0, 7};
  model.revision = 1;
  return model;
}

ScreenModel finalScreen() {
  ScreenModel model;
  fill(model, 7);
  box(model, 1, 1, 14, 79, 79, 15);
  text(model, 5, 5, "SUMMARY", 15);
  model.cursor = {16, 1, true, 0, 7};
  model.revision = 2;
  return model;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: key_probe KEYFILE\n");
    return 2;
  }
  std::FILE* keys = std::fopen(argv[1], "w");
  if (keys == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  ConsoleChoice choice = selectConsole();
  if (!choice.failure.empty()) {
    std::fprintf(stderr, "%s\n", choice.failure.c_str());
    return 1;
  }
  Console& console = *choice.console;
  // Keys are read as the screens read them, so that Insert flips the toolkit's state.
  Toolkit tk{console};
  tk.model = probeScreen();
  try {
    console.present(tk.model, true);
    std::fprintf(keys, "ready %d %s\n", static_cast<int>(getpid()),
                 choice.terminal ? "terminal" : "headless");
    std::fflush(keys);
    for (;;) {
      KeyPress key = waitKey(tk);
      std::fprintf(keys, "%d %d %d\n", key.charCode, key.scanCode, tk.insertMode ? 1 : 0);
      std::fflush(keys);
      if (key.charCode == 'q' || (!choice.terminal && key.charCode == 27)) break;
      if (key.charCode == 'x') std::exit(3);
      if (key.charCode == 't') throw std::runtime_error("key_probe: uncaught on purpose");
    }
  } catch (const RunStopped& stopped) {
    std::fclose(keys);
    return stopped.exitCode();  // the console puts the terminal back as it goes
  }
  std::fclose(keys);
  console.finish(finalScreen());
  return 0;
}

#include "platform/headless_console.h"

#include <unistd.h>

#include <cerrno>

#include "platform/cp437_glyphs.h"
#include "toolkit/keys.h"

namespace {

// A poll that finds no input yet waits this long, so a polling loop does not spin.
constexpr int PollWaitMs = 30;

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

HeadlessConsole::HeadlessConsole(int inputFd, int outputFd) : outputFd_(outputFd) {
  reader_.fd = inputFd;
}

KeyPress HeadlessConsole::take(const KeyPress& key) {
  if (key.charCode == 0 && key.scanCode == Scan::Insert) toggleInsert();
  return key;
}

std::string HeadlessConsole::pollKey(const ScreenModel&) {
  std::optional<KeyPress> key = readHeadlessKey(reader_, PollWaitMs);
  if (!key) return {};
  KeyPress taken = take(*key);
  if (taken.charCode != 0) return std::string(1, static_cast<char>(taken.charCode));
  return std::string{'\0', static_cast<char>(taken.scanCode)};
}

KeyPress HeadlessConsole::waitKey(const ScreenModel&) {
  return take(*readHeadlessKey(reader_, -1));
}

void HeadlessConsole::finish(const ScreenModel& model) {
  std::string text = headlessScreenText(model);
  size_t written = 0;
  while (written < text.size()) {
    ssize_t n = write(outputFd_, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // a closed or full standard output: the run has nothing left to say
    }
    written += static_cast<size_t>(n);
  }
}

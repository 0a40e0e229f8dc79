#include "platform/headless_console.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/cp437_glyphs.h"
#include "platform/file_error.h"
#include "toolkit/keys.h"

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

HeadlessConsole::HeadlessConsole(int inputFd, int outputFd) : outputFd_(outputFd) {
  reader_.fd = inputFd;
}

void HeadlessConsole::questionShown(std::string_view about) {
  questionPending_ = true;
  about_.assign(about);
  asking_ = true;
}

// The question is the row the cursor waits on, without its frame, after the name of
// the file it concerns.
void HeadlessConsole::tell(const ScreenModel& model, std::string_view about) {
  int row = std::clamp(model.cursor.row, 1, ScreenRows);
  toldRow_ = row;
  std::string text;
  for (int column = 1; column <= ScreenColumns; ++column) {
    uint8_t code = model.at(row, column).code;
    bool frame = code >= 179 && code <= 218;
    appendUtf8(text, cp437ToUnicode(frame || code == 0 ? 32 : code));
  }
  std::string::size_type first = text.find_first_not_of(' ');
  if (first == std::string::npos) return;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (!about.empty()) text = shownEscaped(about) + ": " + text;
  text += '\n';
  if (write(questionFd_, text.data(), text.size()) < 0) {
    // Nothing to be done: the keys still answer.
  }
}

std::optional<KeyPress> HeadlessConsole::readKey(const ScreenModel& model, int timeoutMs) {
  bool lineInput = questionFd_ >= 0;
  if (lineInput && questionPending_) {
    tell(model, about_);
  } else if (lineInput && !asking_ && model.cursor.row != toldRow_) {
    tell(model, {});
  }
  questionPending_ = false;
  for (;;) {
    std::optional<KeyPress> key = readHeadlessKey(reader_, timeoutMs);
    // An Enter is a line end itself: there is nothing after it to drop.
    if (key && asking_ && lineInput && key->charCode != Key::Enter) dropRestOfLine(reader_);
    // A line end is no consent: `yes n` and `echo N` must keep every file.
    if (key && consent_ && key->charCode == Key::Enter) continue;
    return key;
  }
}

void HeadlessConsole::finish(const ScreenModel& model) {
  if (outputFd_ < 0) return;  // quiet: the final screen is not wanted
  std::string text = headlessScreenText(model);
  size_t written = 0;
  while (written < text.size()) {
    ssize_t n = write(outputFd_, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      finishError_ = errno;  // a closed or full standard output
      return;
    }
    written += static_cast<size_t>(n);
  }
}

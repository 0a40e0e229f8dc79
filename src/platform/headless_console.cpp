#include "platform/headless_console.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/cp437_glyphs.h"
#include "platform/file_error.h"
#include "toolkit/keys.h"

namespace {

// The single and double lines of code page 437 (179 to 218) that frames are drawn in.
bool frameGlyph(uint8_t code) { return code >= 179 && code <= 218; }

}  // namespace

HeadlessConsole::HeadlessConsole(int inputFd, int outputFd) : outputFd_(outputFd) {
  reader_.fd = inputFd;
}

HeadlessConsole::~HeadlessConsole() {
  if (ownsQuestionFd_) close(questionFd_);
}

void HeadlessConsole::questionShown(std::string_view about) {
  questionPending_ = true;
  about_.assign(about);
  asking_ = true;
}

std::string questionText(const ScreenModel& model) {
  const int row = std::clamp(model.cursor.row, 1, ScreenRows);
  const int answer = std::clamp(model.cursor.column, 1, ScreenColumns + 1);
  // The question ends where the answer goes and begins after the nearest frame to its
  // left: a popup's prompt without the field it covers, a field's label without the
  // answers of the fields beside it.
  int start = 1;
  for (int column = answer - 1; column >= 1; --column) {
    if (frameGlyph(model.at(row, column).code)) {
      start = column + 1;
      break;
    }
  }
  std::string text;
  for (int column = start; column < answer; ++column) {
    uint8_t code = model.at(row, column).code;
    appendUtf8(text, cp437ToUnicode(code == 0 ? 32 : code));
  }
  std::string::size_type first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void HeadlessConsole::tell(const ScreenModel& model, std::string_view about) {
  toldRow_ = std::clamp(model.cursor.row, 1, ScreenRows);
  std::string text = questionText(model);
  if (text.empty()) return;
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

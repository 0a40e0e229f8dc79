/*
 * Plays a scripted user to the program under test, logs what the program shows, and reads text
 * back out of a screen model. The push calls append to one queue, which readKey and questionShown
 * both consume from the front, so push order decides which keys a question drops. The text helpers
 * need only a ScreenModel.
 */
#include "platform/memory_console.h"

namespace {

template <typename Script>
void pushKeys(Script& script, std::string_view text, bool typedAhead) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == 0 && i + 1 < text.size()) {
      // The increment consumes the scan code as well: bytes 0, 59, 65 queue two keys, not three.
      script.push_back({KeyPress{0, static_cast<unsigned char>(text[++i])}, typedAhead});
    } else {
      // a byte 0 at the end has no scan code
      script.push_back({KeyPress{byte, 0}, typedAhead});
    }
  }
}

}  // namespace

void MemoryConsole::pushText(std::string_view text) { pushKeys(script, text, false); }

void MemoryConsole::pushTypedAhead(std::string_view text) { pushKeys(script, text, true); }

void MemoryConsole::pushSpecial(int scanCode) { script.push_back({KeyPress{0, scanCode}, false}); }

void MemoryConsole::pushNoKey() { script.push_back({std::nullopt, false}); }

void MemoryConsole::questionShown(std::string_view about) {
  questionsAbout.emplace_back(about);
  asking = true;
  // Stops at the first entry not typed ahead, even a no-key read, so typed-ahead keys behind it
  // stay queued.
  while (!script.empty() && script.front().typedAhead) {
    script.pop_front();
    ++typedAheadDropped;
  }
}

void MemoryConsole::present(const ScreenModel&, bool full) {
  ++presents;
  if (full) ++fullPresents;
}

std::optional<KeyPress> MemoryConsole::readKey(const ScreenModel& model, int timeoutMs) {
  for (;;) {
    // Checked on every pass, because skipping no-key entries can empty the script.
    if (script.empty()) throw ScriptExhausted();
    std::optional<KeyPress> key = script.front().key;
    script.pop_front();
    if (!key && timeoutMs < 0) continue;
    if (key) screensAtKeys.push_back(model);
    return key;
  }
}

void MemoryConsole::finish(const ScreenModel& model) { finalScreen = model; }

std::string rowText(const ScreenModel& model, int row) {
  return textAt(model, row, 1, ScreenColumns);
}

std::string textAt(const ScreenModel& model, int row, int column, int length) {
  std::string text;
  // Rows and columns count from 1, cells from 0: row 2, column 1 is cell 80.
  const int start = (row - 1) * ScreenColumns + (column - 1);
  for (int i = start; i < start + length; ++i)
    if (i >= 0 && i < ScreenRows * ScreenColumns) text += static_cast<char>(model.cells[i].code);
  return text;
}

int attributeAt(const ScreenModel& model, int row, int column) {
  return model.at(row, column).attribute;
}

std::string screenText(const ScreenModel& model) {
  std::string text;
  std::size_t kept = 0;  // length of text up to the last row that was not empty
  for (int row = 1; row <= ScreenRows; ++row) {
    std::string line = rowText(model, row);
    // On an all-blank row the search gives npos, and npos + 1 wraps to 0, erasing the whole line.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
    if (!line.empty()) kept = text.size();
  }
  text.resize(kept);
  return text;
}

#include "platform/memory_console.h"

#include "toolkit/keys.h"

void MemoryConsole::pushText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0' && i + 1 < text.size()) {
      script.emplace_back(text.substr(i, 2));
      ++i;
    } else {
      script.emplace_back(1, text[i]);
    }
  }
}

void MemoryConsole::pushSpecial(int scanCode) {
  script.push_back(std::string{'\0', static_cast<char>(scanCode)});
}

void MemoryConsole::pushNoKey() { script.emplace_back(); }

void MemoryConsole::present(const ScreenModel&, bool full) {
  ++presents;
  if (full) ++fullPresents;
}

std::string MemoryConsole::takeKey(const ScreenModel& model, bool skipEmpty) {
  for (;;) {
    if (script.empty()) throw ScriptExhausted();
    std::string key = std::move(script.front());
    script.pop_front();
    if (key.empty() && skipEmpty) continue;
    if (key.empty()) return key;
    screensAtKeys.push_back(model);
    // The keyboard flips its Insert state as the key is read, as a PC keyboard does.
    if (key.size() == 2 && key[0] == '\0' && key[1] == static_cast<char>(Scan::Insert))
      toggleInsert();
    return key;
  }
}

std::string MemoryConsole::pollKey(const ScreenModel& model) { return takeKey(model, false); }

KeyPress MemoryConsole::waitKey(const ScreenModel& model) {
  const std::string key = takeKey(model, true);
  if (key.size() == 2 && key[0] == '\0') return KeyPress{0, static_cast<unsigned char>(key[1])};
  return KeyPress{static_cast<unsigned char>(key[0]), 0};
}

void MemoryConsole::finish(const ScreenModel& model) { finalScreen = model; }

std::string rowText(const ScreenModel& model, int row) {
  return textAt(model, row, 1, ScreenColumns);
}

std::string textAt(const ScreenModel& model, int row, int column, int length) {
  std::string text;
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
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
    if (!line.empty()) kept = text.size();
  }
  text.resize(kept);
  return text;
}

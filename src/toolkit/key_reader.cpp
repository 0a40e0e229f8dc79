// The poll and the waiting read over the console's one key read, and the Insert toggle.
#include "toolkit/key_reader.h"

#include "toolkit/keys.h"

std::optional<KeyPress> readKey(Toolkit& tk, int timeoutMs) {
  std::optional<KeyPress> key = tk.console.readKey(tk.model, timeoutMs);
  if (key && key->charCode == 0 && key->scanCode == Scan::Insert) tk.insertMode = !tk.insertMode;
  return key;
}

std::string pollKey(Toolkit& tk) {
  std::optional<KeyPress> key = readKey(tk, PollWaitMs);
  // The empty string can only mean that no key came, since keyText gives one or two bytes.
  return key ? keyText(*key) : std::string();
}

KeyPress waitKey(Toolkit& tk) {
  for (;;) {
    // Even with -1 a backend may give up early, after a resize for instance, so an empty result
    // means reading again.
    if (std::optional<KeyPress> key = readKey(tk, -1)) return *key;
  }
}

QuestionShown::QuestionShown(Toolkit& toolkit, std::string_view about) : tk(toolkit) {
  tk.console.questionShown(about);
}

QuestionShown::~QuestionShown() { tk.console.questionAnswered(); }

void awaitAnyKey(Toolkit& tk, std::string_view about) {
  // Made before the wait so that a terminal drops the keys typed ahead first; otherwise one of
  // them could close the notice unread.
  QuestionShown shown(tk, about);
  waitKey(tk);
}

std::string keyText(const KeyPress& key) {
  if (key.charCode != 0) return std::string(1, static_cast<char>(key.charCode));
  return std::string{'\0', static_cast<char>(key.scanCode)};
}

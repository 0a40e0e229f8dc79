#pragma once
// A toolkit over the in-memory console with a key script, and readers for the parts of
// the screen the dialogue tests look at.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "dialogue/file_entry.h"
#include "platform/memory_console.h"
#include "text/run_settings.h"
#include "toolkit/keys.h"
#include "toolkit/toolkit.h"

// One scripted key: plain text (each byte one key) or a special key by scan code.
struct ScriptKey {
  std::string text;
  int scan = 0;
  ScriptKey(const char* keys) : text(keys) {}             // NOLINT: scripts read as strings
  ScriptKey(std::string keys) : text(std::move(keys)) {}  // NOLINT
  static ScriptKey special(int scanCode) {
    ScriptKey key("");
    key.scan = scanCode;
    return key;
  }
  std::string name() const { return scan != 0 ? "scan " + std::to_string(scan) : text; }
};

inline const ScriptKey Esc("\x1b");
inline const ScriptKey Enter("\r");
inline const ScriptKey F1 = ScriptKey::special(Scan::F1);
inline const ScriptKey F10 = ScriptKey::special(Scan::F10);

inline const Tone Beep{100, 1};
inline const Tone BuzzLow{75, 4};
inline const Tone BuzzLower{55, 5};

// One run of a dialogue screen: its console, toolkit and settings. A run whose script
// ends while the screen still waits for a key stops there, so the screen can be read
// at that point.
struct DialogueRun {
  MemoryConsole console;
  Toolkit tk{console};
  FileEntry entry;
  RunSettings settings;
  bool stoppedWaiting = false;  // the script ran out before the screen ended
  bool result = false;

  void script(std::initializer_list<ScriptKey> keys) {
    for (const ScriptKey& key : keys) {
      if (key.scan != 0) {
        console.pushSpecial(key.scan);
      } else {
        console.pushText(key.text);
      }
    }
  }

  // Keys typed before the next question is shown (see MemoryConsole::pushTypedAhead).
  void typedAhead(const std::string& keys) { console.pushTypedAhead(keys); }

  template <typename Screen>
  void run(Screen screen) {
    try {
      if constexpr (std::is_invocable_v<Screen, Toolkit&, FileEntry&, RunSettings&>)
        result = screen(tk, entry, settings);
      else if constexpr (std::is_invocable_v<Screen, Toolkit&, FileEntry&>)
        result = screen(tk, entry);
      else if constexpr (std::is_invocable_v<Screen, Toolkit&, RunSettings&, std::string_view>)
        result = screen(tk, settings, entry.FileSpec);
      else
        result = screen(tk, settings);
    } catch (const ScriptExhausted&) {
      stoppedWaiting = true;
    }
  }

  // The text of columns first to last of a row.
  std::string cells(int row, int first, int last) const {
    std::string text;
    for (int column = first; column <= last; ++column) {
      text += static_cast<char>(tk.model.at(row, column).code);
    }
    return text;
  }
  std::string row(int r) const { return cells(r, 1, ScreenColumns); }
  int attribute(int r, int column) const { return tk.model.at(r, column).attribute; }

  std::vector<Cell> rectangle(int top, int left, int bottom, int right) const {
    std::vector<Cell> saved;
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) saved.push_back(tk.model.at(r, c));
    }
    return saved;
  }
};

class DialogueTest : public ::testing::Test, public DialogueRun {};

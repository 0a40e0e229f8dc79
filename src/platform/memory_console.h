#pragma once
// The console of the tests: keys come from a script, tones and bells are logged, and
// the screen is the model itself. A key wanted after the script has run out throws
// ScriptExhausted, so a test whose script is too short fails instead of hanging.

#include <cstddef>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/console.h"
#include "toolkit/screen_model.h"

// One tone as the program asked for it.
struct Tone {
  int frequency = 0;
  int ticks = 0;
  bool operator==(const Tone&) const = default;
};

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the key script has run out") {}
};

class MemoryConsole : public Console {
 public:
  // Queues keys in the DOS encoding: each byte is a key, except that a byte 0 and the
  // byte after it are one extended key (a byte 0 at the very end is code 0 with scan
  // code 0). "\r" is Enter, "\x1b" ESC.
  void pushText(std::string_view text);
  // Queues an extended key: code 0 and the scan code (Scan::F1 and so on).
  void pushSpecial(int scanCode);
  // Queues one read that finds no key (a read without a time limit skips it).
  void pushNoKey();
  // Queues keys as pushText does, typed ahead: the next question shown throws them
  // away, as the terminal does, unless a key typed later stands before them.
  void pushTypedAhead(std::string_view text);
  std::size_t keysLeft() const { return script.size(); }

  void present(const ScreenModel& model, bool full) override;
  std::optional<KeyPress> readKey(const ScreenModel& model, int timeoutMs) override;
  bool monochrome() const override { return mono; }
  void bell() override { ++bells; }
  void playTone(int frequency, int ticks) override { toneLog.push_back(Tone{frequency, ticks}); }
  void questionShown(std::string_view about) override;
  void questionAnswered() override { asking = false; }
  void finish(const ScreenModel& model) override;

  // What the tests set and read.
  bool mono = false;
  int bells = 0;
  std::vector<Tone> toneLog;  // every tone asked for, in order (the tone queue)
  int presents = 0;           // present() calls
  int fullPresents = 0;       // of which with full true
  // The screen as it was each time a key was taken from the script, in order.
  std::vector<ScreenModel> screensAtKeys;
  std::optional<ScreenModel> finalScreen;  // set by finish()
  // What each question shown was about, in order ("" for none).
  std::vector<std::string> questionsAbout;
  bool asking = false;        // a question is shown and waits
  int typedAheadDropped = 0;  // typed-ahead keys thrown away by questions

 private:
  struct ScriptEntry {
    std::optional<KeyPress> key;  // nothing: a read that finds no key
    bool typedAhead = false;
  };
  std::deque<ScriptEntry> script;
};

// The 80 character codes of a row (1-25), blanks included.
std::string rowText(const ScreenModel& model, int row);
// `length` character codes from (row, column), in row order.
std::string textAt(const ScreenModel& model, int row, int column, int length);
// The attribute of one cell.
int attributeAt(const ScreenModel& model, int row, int column);
// The rows with trailing blanks removed, each ended by "\n", trailing empty rows left out.
std::string screenText(const ScreenModel& model);

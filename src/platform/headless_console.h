#pragma once
// The console without a terminal (a pipe, a file, a script, CI): nothing is drawn,
// keys are the bytes of standard input, and the final screen is printed as text.

#include <string>

#include "platform/headless_keys.h"
#include "toolkit/console.h"

// The screen as UTF-8 text: one line per row, each ended by LF, trailing blanks
// removed, trailing empty rows left out.
std::string headlessScreenText(const ScreenModel& model);

class HeadlessConsole : public Console {
 public:
  // Keys come from `inputFd`, the final screen goes to `outputFd`.
  explicit HeadlessConsole(int inputFd = 0, int outputFd = 1);

  void present(const ScreenModel&, bool) override {}
  std::string pollKey(const ScreenModel& model) override;
  KeyPress waitKey(const ScreenModel& model) override;
  bool insertMode() const override { return insert_; }
  void toggleInsert() override { insert_ = !insert_; }
  bool monochrome() const override { return false; }
  void bell() override {}
  void playTone(int, int) override {}
  void finish(const ScreenModel& model) override;

 private:
  KeyPress take(const KeyPress& key);

  HeadlessKeyReader reader_;
  int outputFd_ = 1;
  bool insert_ = false;
};

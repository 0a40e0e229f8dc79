#pragma once
// The console without a terminal (a pipe, a file, a script, CI): nothing is drawn,
// keys are the bytes of standard input, and the final screen is printed as text.

#include <optional>
#include <string>

#include "platform/headless_keys.h"
#include "toolkit/console.h"

// The screen as UTF-8 text: one line per row, each ended by LF, trailing blanks
// removed, trailing empty rows left out.
std::string headlessScreenText(const ScreenModel& model);

class HeadlessConsole : public Console {
 public:
  // Keys come from `inputFd`, the final screen goes to `outputFd` (-1: nowhere).
  explicit HeadlessConsole(int inputFd = 0, int outputFd = 1);

  void present(const ScreenModel&, bool) override {}
  std::optional<KeyPress> readKey(const ScreenModel& model, int timeoutMs) override;
  bool monochrome() const override { return false; }
  void bell() override {}
  void playTone(int, int) override {}
  void askingConsent(bool asking) override { consent_ = asking; }
  void finish(const ScreenModel& model) override;

  // Each question that waits for a key is also written to `fd` as one line (for a
  // user at a terminal that cannot be drawn on).
  void tellQuestionsTo(int fd) { questionFd_ = fd; }
  int finishError() const override { return finishError_; }

 private:
  void tellQuestion(const ScreenModel& model);

  HeadlessKeyReader reader_;
  int outputFd_ = 1;
  int questionFd_ = -1;
  std::string lastQuestion_;
  bool consent_ = false;
  int finishError_ = 0;
};

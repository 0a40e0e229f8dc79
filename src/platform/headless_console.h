#pragma once
// The console without a terminal (a pipe, a file, a script, CI): nothing is drawn,
// keys are the bytes of standard input, and the final screen is printed as text.

#include <optional>
#include <string>
#include <string_view>

#include "platform/headless_keys.h"
#include "platform/headless_screen_text.h"
#include "toolkit/console.h"

// The question the screen asks where its cursor waits, as one line of UTF-8 text:
// the cursor's row from just after the nearest frame to the cursor's left (or from the
// row's start) up to the cursor, blanks trimmed; empty when that holds nothing.
std::string questionText(const ScreenModel& model);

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
  // Nothing typed ahead is thrown away: input given in advance is how the program is
  // scripted. At a terminal the question is told (see tellQuestionsTo).
  void questionShown(std::string_view about) override;
  void questionAnswered() override { asking_ = false; }
  void finish(const ScreenModel& model) override;

  // For a user at a terminal that cannot be drawn on, whose keys arrive a line at a
  // time: each question is written to `fd` as one line every time it is asked, the
  // question alone (what its row holds from its frame, or the row's start, up to
  // where the answer goes) after the name of the file or entry it concerns, and the
  // other waits for a key (the name field) when the cursor comes to a new row. A key
  // that answers a question is the first of its line: the rest of the line, its end
  // included, is dropped, so that the line end answers nothing. With `owned` the
  // console closes `fd` when it goes.
  void tellQuestionsTo(int fd, bool owned = false) {
    questionFd_ = fd;
    ownsQuestionFd_ = owned;
  }
  ~HeadlessConsole() override;
  HeadlessConsole(const HeadlessConsole&) = delete;
  HeadlessConsole& operator=(const HeadlessConsole&) = delete;
  int finishError() const override { return finishError_; }

 private:
  void tell(const ScreenModel& model, std::string_view about);

  HeadlessKeyReader reader_;
  int outputFd_ = 1;
  int questionFd_ = -1;
  bool ownsQuestionFd_ = false;
  bool consent_ = false;
  // A question has been shown and not yet told; what it is about.
  bool questionPending_ = false;
  std::string about_;
  // Between questionShown and questionAnswered.
  bool asking_ = false;
  // The row told last, so that a wait on the same row is not told again (0: none).
  int toldRow_ = 0;
  int finishError_ = 0;
};

#pragma once
// The one seam between the program and what shows its screen and gives it keys.
// Three backends implement it: the in-memory console of the tests, the ncursesw
// terminal and the headless console (pipes, scripts, CI). They only show the model,
// read keys and ring.

#include <optional>
#include <string_view>

#include "toolkit/screen_model.h"

// A key as the console reads it: character code, and the scan code when the
// character code is 0 (special keys).
struct KeyPress {
  int charCode = 0;
  int scanCode = 0;
};

class Console {
 public:
  virtual ~Console() = default;

  // Shows the model. With full false the backend may skip the refresh when it drew
  // less than about 1/30 s ago (used during a conversion); full true always draws.
  virtual void present(const ScreenModel& model, bool full) = 0;

  // The next key, waiting at most `timeoutMs` for it (-1: until one comes); nothing
  // when none came in that time (a backend may also give up sooner, after a resize
  // for instance). Shows the model first. Keys are as read: the Insert toggle and
  // the poll and wait forms are the toolkit's, above every backend.
  virtual std::optional<KeyPress> readKey(const ScreenModel& model, int timeoutMs) = 0;

  // True on a display without colour (the field editor picks its cursor shapes by it).
  virtual bool monochrome() const = 0;

  // The console bell (BEL).
  virtual void bell() = 0;

  // A tone of `frequency` Hz for `ticks` PC clock ticks (18.2 a second), queued
  // after the tones before it; returns at once.
  virtual void playTone(int frequency, int ticks) = 0;

  // The keys read while `asking` answer whether an existing file may be replaced,
  // where only a plain yes may count. A console whose Enter can be a line end nobody
  // chose (standard input read as keys) skips Enter there; the others ignore this.
  virtual void askingConsent(bool asking) { (void)asking; }

  // A question is about to be shown and to wait for its answer: a Y/N question, a
  // notice or the introduction, closed by a key. `about` names the file it concerns,
  // or is empty. Only a key typed after a question is shown may answer it, so a
  // terminal throws away the keys typed ahead (while a file was converted, before
  // the program started, the rest of a paste); a console that tells its questions in
  // words tells this one. Input read from a file or a pipe is kept: it holds answers
  // given in advance. questionAnswered follows once the wait has ended.
  virtual void questionShown(std::string_view about) { (void)about; }
  virtual void questionAnswered() {}

  // The run has ended: leave the final screen where the user can read it (the
  // terminal restores itself and prints the rows; headless prints them as text).
  virtual void finish(const ScreenModel& model) = 0;

  // The system's error number when finish could not write the final screen whole
  // (a full disk, a closed pipe), else 0.
  virtual int finishError() const { return 0; }
};

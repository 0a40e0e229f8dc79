#pragma once
// The console on a real terminal, through ncursesw: the 80 x 25 model drawn at the
// top-left corner in the PC palette and code page 437 glyphs (on 24 rows without the
// model's first row), the keys as DOS key codes, the terminal bell, and the terminal
// put back on every way out.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/terminal_colours.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_module.h"
#include "platform/terminal_view.h"
#include "toolkit/console.h"

struct screen;  // the curses SCREEN, kept out of this header

class TerminalConsole : public Console {
 public:
  // Takes over the terminal on standard input, drawing on standard output, or on
  // /dev/tty when standard output is not a terminal. Returns nullptr and sets
  // `error` to the reason (no TERM, an unknown or dumb terminal) when it cannot.
  // Install the stop handlers first, so that curses leaves them alone; the handler of
  // SIGCONT is the caller's to install once the terminal is open.
  static std::unique_ptr<TerminalConsole> open(const TerminalHooks& hooks, std::string& error);

  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void present(const ScreenModel& model, bool full) override;
  // Once the terminal has been given back there is nobody to answer: every read is
  // then ESC, as headless reads it after the end of its input.
  std::optional<KeyPress> readKey(const ScreenModel& model, int timeoutMs) override;
  bool monochrome() const override { return monochrome_; }
  // Throws away the keys typed before the question is drawn.
  void questionShown(std::string_view about) override;
  void bell() override;
  // A terminal can only ring its bell.
  void playTone(int frequency, int ticks) override;
  // Restores the terminal, clears it and prints the model's rows in colour at its
  // top, the cursor left on the model's cursor row (narrower than 80 columns, the
  // text rows without the frame). Drawing on /dev/tty, it also writes the screen to
  // standard output as text; a failed write there is a FileError.
  void finish(const ScreenModel& model) override;

  // Leaves full-screen mode and puts the terminal back as it was (modes, cursor
  // shape and visibility). Safe to call more than once; also runs from the
  // destructor, at std::exit and on std::terminate.
  void restore();

 private:
  TerminalConsole() = default;
  void draw(const ScreenModel& model);
  void drawCells(const ScreenModel& model, const TerminalView& view);
  void drawEnlargeRequest();
  void showCursorShape(const CursorState& cursor);
  // One read, waiting at most `timeoutMs`. It ends with a Key only for a key that may
  // answer what the screen shows; what else came is dealt with here: a resize redraws,
  // a refused character and a key behind the enlarge request ring the bell (Refused),
  // Ctrl-C there stops the run as SIGINT does, a terminal gone away as SIGHUP does.
  TerminalKeyRead readOnce(const ScreenModel& model, int timeoutMs);
  // The keys typed while the enlarge request shows and no key is read (a conversion):
  // dropped with the bell, Ctrl-C stopping the run.
  void takeKeysBehindRequest(const ScreenModel& model);
  // After SIGCONT: takes the terminal over again (modes, keypad mode, screen), drops
  // the keys typed meanwhile, and has the next present draw every cell. True when it
  // did.
  bool resumeAfterStop();

  // Throws RunStopped when the stop flag is set.
  void throwIfStopped() const;

  TerminalHooks hooks_;
  screen* screen_ = nullptr;
  // Where the screens are drawn: standard output, or /dev/tty (owned) when standard
  // output is not the terminal.
  std::FILE* out_ = nullptr;
  bool ownOut_ = false;
  bool active_ = false;
  bool monochrome_ = true;
  bool utf8_ = true;
  ColourMode mode_ = ColourMode::None;
  RuntimeKeys keys_;
  // What is on the terminal now, to skip redraws that change nothing.
  ScreenModel shown_;
  bool drawn_ = false;
  int shownLines_ = 0;
  int shownColumns_ = 0;
  // When present last looked at the model (at most about 30 times a second while a
  // file converts).
  std::chrono::steady_clock::time_point lastDraw_;
  // The DECSCUSR shape last sent (1 blinking block, 3 blinking underline), 0 while
  // none was.
  int shapeSent_ = 0;
};

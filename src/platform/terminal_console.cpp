#include "platform/terminal_console.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/cp437_glyphs.h"
#include "platform/file_error.h"
#include "platform/headless_console.h"
#include "platform/stop_signal.h"
#include "platform/terminal_cursor.h"
#include "platform/terminal_final_screen.h"
#include "platform/terminal_view.h"
#include "toolkit/keys.h"

namespace {

// The terminal that is taken over, so that std::exit and std::terminate can put it
// back; at most one at a time.
TerminalConsole* ActiveTerminal = nullptr;
std::terminate_handler PreviousTerminate = nullptr;

void restoreActiveTerminal() {
  if (ActiveTerminal != nullptr) ActiveTerminal->restore();
}

[[noreturn]] void restoreThenTerminate() {
  restoreActiveTerminal();
  if (PreviousTerminate != nullptr) PreviousTerminate();
  std::abort();
}

void registerExitPaths() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  std::atexit(restoreActiveTerminal);
  PreviousTerminate = std::set_terminate(restoreThenTerminate);
}

// Redraws while a conversion runs are kept to about 30 a second.
constexpr auto FrameInterval = std::chrono::milliseconds(33);
// A wait for a key looks at the stop flag this often; curses sleeps in between.
constexpr int WaitSliceMs = 50;

// Ctrl-C, which the enlarge request offers as the way out.
constexpr int CtrlC = 3;

TerminalView currentView() { return terminalViewFor(LINES, COLS); }

bool capabilityPresent(const char* name) {
  const char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<char*>(-1);
}

void writeRaw(std::FILE* out, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}

// The terminal's width now, which may have changed since curses last looked; 0 when
// it cannot be told.
int terminalColumns(std::FILE* out) {
  winsize size{};
  if (ioctl(fileno(out), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

// Writes all of `text` to `fd`; returns 0, or the error number when it cannot.
int writeAll(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    written += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string& error) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set";
    return nullptr;
  }
  if (std::strcmp(term, "dumb") == 0) {
    error = "the terminal type \"dumb\" cannot place text on the screen";
    return nullptr;
  }
  if (ActiveTerminal != nullptr) {
    error = "the terminal is already in use";
    return nullptr;
  }
  std::setlocale(LC_CTYPE, "");
  std::unique_ptr<TerminalConsole> console(new TerminalConsole());
  console->utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (isatty(STDOUT_FILENO) == 1) {
    console->out_ = stdout;
  } else {
    // Standard output goes elsewhere (linesweep A.TXT > log): the screens are drawn
    // on the terminal itself, so that no question waits unseen, and the final screen
    // also goes to standard output as text.
    console->out_ = std::fopen("/dev/tty", "w");
    if (console->out_ == nullptr) {
      error = "standard output is not a terminal and /dev/tty cannot be opened";
      return nullptr;
    }
    console->ownOut_ = true;
  }
  console->screen_ = newterm(nullptr, console->out_, stdin);
  if (console->screen_ == nullptr) {
    error = std::string("the terminal type \"") + term + "\" is not known here";
    return nullptr;
  }
  console->active_ = true;
  if (!capabilityPresent("cup")) {
    console->restore();
    error = std::string("the terminal type \"") + term + "\" cannot place the cursor";
    return nullptr;
  }
  ActiveTerminal = console.get();
  registerExitPaths();
  installContinueHandler();

  console->keys_ = prepareTerminalKeys();
  console->monochrome_ = !has_colors();
  if (!console->monochrome_) {
    start_color();
    console->mode_ = colourModeFor(COLORS, COLOR_PAIRS);
    for (int pair = 1; pair < pairCount(console->mode_); ++pair) {
      PairColours colours = pairColours(pair, console->mode_);
      init_pair(static_cast<short>(pair),
                static_cast<short>(terminalColour(colours.foreground, console->mode_)),
                static_cast<short>(terminalColour(colours.background, console->mode_)));
    }
  }
  return console;
}

TerminalConsole::~TerminalConsole() {
  restore();
  if (ownOut_ && out_ != nullptr) std::fclose(out_);
}

void TerminalConsole::restore() {
  if (!active_) return;
  active_ = false;
  if (ActiveTerminal == this) ActiveTerminal = nullptr;
  curs_set(1);
  endwin();
  // Back to the user's own cursor shape ("Se" is a block in some entries).
  if (shapeSent_ != 0) writeRaw(out_, "\x1b[0 q");
  std::fflush(out_);
  delscreen(screen_);
  screen_ = nullptr;
}

bool TerminalConsole::resumeAfterStop() {
  if (!active_ || !ContinuedAfterStop.exchange(false)) return false;
  // Whoever had the terminal while the program was stopped may have left it in line
  // mode, out of the keypad mode or showing other text. Leaving curses and coming
  // back, as its own handling of Ctrl-Z does, sets the modes again at the next
  // refresh, which paints every cell.
  endwin();
  // Keys typed meanwhile were typed at what the terminal showed then: they answer
  // nothing.
  flushinp();
  shapeSent_ = 0;
  drawn_ = false;
  return true;
}

void TerminalConsole::present(const ScreenModel& model, bool full) {
  if (!active_) return;
  bool resumed = resumeAfterStop();
  auto now = std::chrono::steady_clock::now();
  if (!resumed && !full && drawn_ && now - lastDraw_ < FrameInterval) return;
  lastDraw_ = now;
  // Nothing reads keys while a file is converted, but Ctrl-C is the way out that the
  // enlarge request offers at any moment.
  if (!full && drawn_ && !currentView().fits) takeKeysBehindRequest(model);
  bool sameSize = LINES == shownLines_ && COLS == shownColumns_;
  if (drawn_ && sameSize && model.revision == shown_.revision && model.cells == shown_.cells &&
      model.cursor == shown_.cursor && model.border == shown_.border) {
    return;
  }
  draw(model);
}

void TerminalConsole::takeKeysBehindRequest(const ScreenModel& model) {
  // A bound, so that a flood of keys cannot hold the conversion up for long.
  constexpr int MostKeys = 64;
  for (int taken = 0; taken < MostKeys && !currentView().fits; ++taken) {
    if (readOnce(model, 0).end == KeyReadEnd::Nothing) return;
    if (StopSignal.load(std::memory_order_relaxed) != 0) return;
  }
}

void TerminalConsole::draw(const ScreenModel& model) {
  shown_ = model;
  drawn_ = true;
  shownLines_ = LINES;
  shownColumns_ = COLS;
  const TerminalView view = currentView();
  if (!view.fits) {
    drawEnlargeRequest();
    return;
  }
  drawCells(model, view);
  const CursorState& cursor = model.cursor;
  std::optional<int> cursorLine = terminalRowFor(view, cursor.row);
  bool visible =
      cursor.visible && cursorLine && cursor.column >= 1 && cursor.column <= ScreenColumns;
  if (visible) wmove(stdscr, *cursorLine, cursor.column - 1);
  curs_set(visible ? 1 : 0);
  wnoutrefresh(stdscr);
  doupdate();
  // The shape goes after the refresh: curses knows nothing of it.
  if (visible) showCursorShape(cursor);
}

void TerminalConsole::drawCells(const ScreenModel& model, const TerminalView& view) {
  auto put = [this](int y, int x, uint8_t code, int foreground, int background, bool blink) {
    CellLook look = cellLook(foreground, background, blink, mode_);
    attr_t attributes = A_NORMAL;
    if (look.bold) attributes |= A_BOLD;
    if (look.dim) attributes |= A_DIM;
    if (look.blink) attributes |= A_BLINK;
    if (look.reverse) attributes |= A_REVERSE;
    if (look.hideGlyph) code = 32;
    if (utf8_) {
      wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(code)), L'\0'};
      if (text[0] == 0) text[0] = L' ';
      cchar_t cell;
      setcchar(&cell, text, attributes, static_cast<short>(look.pair), nullptr);
      mvwadd_wch(stdscr, y, x, &cell);
    } else {
      // Outside UTF-8 the wide glyphs print nothing: line drawing and ASCII instead.
      char drawing = lineDrawingFor(code);
      chtype glyph =
          drawing != 0 ? NCURSES_ACS(drawing) : static_cast<chtype>(asciiLookalike(code));
      mvwaddch(stdscr, y, x, glyph | attributes | COLOR_PAIR(look.pair));
    }
  };
  // On 24 rows everything moves up one row, popups and cursor with it.
  for (int row = 1; row <= ScreenRows; ++row) {
    std::optional<int> line = terminalRowFor(view, row);
    if (!line) continue;
    for (int column = 1; column <= ScreenColumns; ++column) {
      const Cell& cell = model.at(row, column);
      put(*line, column - 1, cell.code, cell.attribute & 15, (cell.attribute >> 4) & 7,
          (cell.attribute & 128) != 0);
    }
  }
  // The border colour fills whatever the terminal has beyond the 80 x 25 text.
  int border = model.border & 15;
  for (int y = 0; y < LINES; ++y) {
    for (int x = (y < ScreenRows - view.hiddenRows ? ScreenColumns : 0); x < COLS; ++x) {
      put(y, x, 32, 0, border, false);
    }
  }
}

void TerminalConsole::drawEnlargeRequest() {
  werase(stdscr);
  const std::string request = enlargeRequest(LINES, COLS);
  mvwaddnstr(stdscr, 0, 0, request.c_str(), static_cast<int>(request.size()));
  curs_set(0);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalConsole::showCursorShape(const CursorState& cursor) {
  int shape = cursorShapeFor(cursor.startLine);
  if (shape == shapeSent_) return;
  writeRaw(out_, cursorShapeSequence(shape, tigetstr("Ss")));
  shapeSent_ = shape;
}

TerminalKeyRead TerminalConsole::readOnce(const ScreenModel& model, int timeoutMs) {
  TerminalKeyRead read = readTerminalKey(timeoutMs, keys_);
  switch (read.end) {
    case KeyReadEnd::Nothing: {
      // A time-out, a signal that broke the wait, or a terminal that has gone away: with
      // SIGHUP ignored nothing else tells of that, and every later read fails at once.
      pollfd watch{STDIN_FILENO, POLLIN, 0};
      if (poll(&watch, 1, 0) == 1 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        StopSignal = SIGHUP;
      return read;
    }
    case KeyReadEnd::Resized:
      // After a burst of resizes curses' idea of what the terminal shows can be stale,
      // so the whole screen is painted again, not just the cells it thinks changed.
      clearok(curscr, TRUE);
      draw(model);
      return read;
    case KeyReadEnd::Refused: beep(); return read;
    case KeyReadEnd::Key: break;
  }
  if (!currentView().fits) {
    // The enlarge request hides the screen: a key now would answer a question the
    // user cannot see. Ctrl-C is the way out it offers, and ends the run as a SIGINT
    // would, whatever was asked or done.
    if (read.key.charCode == CtrlC) {
      StopSignal = SIGINT;
    } else {
      beep();
    }
    return TerminalKeyRead{KeyReadEnd::Refused, {}};
  }
  return read;
}

std::optional<KeyPress> TerminalConsole::readKey(const ScreenModel& model, int timeoutMs) {
  throwIfStopped();
  if (!active_) return KeyPress{Key::Escape, 0};
  // A read with a time limit is one read; one without is read in slices, so that a
  // stop signal, or a continue after a stop, is seen between them.
  for (;;) {
    present(model, true);
    TerminalKeyRead read = readOnce(model, timeoutMs >= 0 ? timeoutMs : WaitSliceMs);
    throwIfStopped();
    if (read.end == KeyReadEnd::Key) return read.key;
    if (timeoutMs >= 0) return std::nullopt;
  }
}

void TerminalConsole::questionShown(std::string_view) {
  // Keys typed ahead, still in the terminal's queue or in curses' own, answer
  // nothing: the question is drawn after this, at the first read.
  if (active_) flushinp();
}

void TerminalConsole::bell() {
  if (active_) beep();
}

void TerminalConsole::playTone(int, int) { bell(); }

void TerminalConsole::finish(const ScreenModel& model) {
  if (!active_) return;
  // Read while the terminal description is still loaded.
  auto capability = [](const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    return (value == nullptr || value == reinterpret_cast<char*>(-1)) ? std::string()
                                                                      : std::string(value);
  };
  LineDrawingSet drawing;
  if (!utf8_) {
    drawing = {capability("enacs"), capability("smacs"), capability("rmacs"), capability("acsc")};
  }
  std::string clear = capability("clear");
  if (clear.empty()) clear = "\x1b[H\x1b[2J";
  restore();
  // The final screen stands alone at the top of the normal screen, whatever was
  // there before and whatever the size was when the run began.
  int columns = terminalColumns(out_);
  if (columns <= 0) columns = ScreenColumns;
  std::fflush(out_);
  // A terminal that has gone away (its SIGHUP ignored) fails every write: the run
  // cannot say that it ended well. Standard output still gets its copy first.
  const int terminalError =
      writeAll(fileno(out_),
               clear + (columns < ScreenColumns ? narrowScreenText(model, mode_, utf8_, columns)
                                                : finalScreenText(model, mode_, utf8_, &drawing)));
  if (ownOut_) {
    if (int error = writeAll(STDOUT_FILENO, headlessScreenText(model)); error != 0)
      throw fileErrorFromErrno(error, "writing", "standard output");
  }
  if (terminalError != 0) throw fileErrorFromErrno(terminalError, "writing", "the terminal");
}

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

// Writes all of `text` to standard output; false with errno set when it cannot.
bool writeAllToStandardOutput(const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    ssize_t n = write(STDOUT_FILENO, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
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

void TerminalConsole::present(const ScreenModel& model, bool full) {
  if (!active_) return;
  auto now = std::chrono::steady_clock::now();
  if (!full && drawn_ && now - lastDraw_ < FrameInterval) return;
  bool sameSize = LINES == shownLines_ && COLS == shownColumns_;
  if (drawn_ && sameSize && model.revision == shown_.revision && model.cells == shown_.cells &&
      model.cursor == shown_.cursor && model.border == shown_.border) {
    return;
  }
  draw(model);
  lastDraw_ = now;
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

std::optional<KeyPress> TerminalConsole::readOnce(const ScreenModel& model, int timeoutMs) {
  bool resized = false;
  std::optional<KeyPress> key = readTerminalKey(timeoutMs, keys_, resized);
  if (!key && !resized) {
    // A time-out, a signal that broke the wait, or a terminal that has gone away: with
    // SIGHUP ignored nothing else tells of that, and every later read fails at once.
    pollfd watch{STDIN_FILENO, POLLIN, 0};
    if (poll(&watch, 1, 0) == 1 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
      StopSignal = SIGHUP;
    return std::nullopt;
  }
  if (resized) {
    // After a burst of resizes curses' idea of what the terminal shows can be stale,
    // so the whole screen is painted again, not just the cells it thinks changed.
    clearok(curscr, TRUE);
    draw(model);
    return std::nullopt;
  }
  if (key && !currentView().fits) {
    // The enlarge request hides the screen: a key now would answer a question the
    // user cannot see. Ctrl-C is the way out it offers, and ends the run as a SIGINT
    // would, whatever was asked.
    if (key->charCode == CtrlC) {
      StopSignal = SIGINT;
    } else {
      beep();
    }
    return std::nullopt;
  }
  return key;
}

std::optional<KeyPress> TerminalConsole::readKey(const ScreenModel& model, int timeoutMs) {
  throwIfStopped();
  if (!active_) return KeyPress{Key::Escape, 0};
  present(model, true);
  // A read with a time limit is one read; one without is read in slices, so that a
  // stop signal is seen between them.
  if (timeoutMs >= 0) {
    std::optional<KeyPress> key = readOnce(model, timeoutMs);
    throwIfStopped();
    return key;
  }
  for (;;) {
    std::optional<KeyPress> key = readOnce(model, WaitSliceMs);
    throwIfStopped();
    if (key) return key;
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
  writeRaw(out_,
           clear + (columns < ScreenColumns ? narrowScreenText(model, mode_, utf8_, columns)
                                            : finalScreenText(model, mode_, utf8_, &drawing)));
  if (ownOut_ && !writeAllToStandardOutput(headlessScreenText(model))) {
    throw fileErrorFromErrno(errno, "writing", "standard output");
  }
}

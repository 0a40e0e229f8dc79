#include "platform/console_select.h"

#include <unistd.h>

#include <cstdio>

#include "platform/headless_console.h"
#include "platform/stop_signal.h"
#include "platform/terminal_console.h"

ConsoleChoice selectConsole() {
  ConsoleChoice choice;
  // Keys typed at a terminal are answered on a terminal, even when standard output
  // is elsewhere: the screens then go to /dev/tty.
  if (isatty(STDIN_FILENO) == 1) {
    // Before curses starts: it installs handlers of its own only where none is set.
    // The terminal reads Ctrl-C as a key, so SIGINT keeps its default here.
    installStopHandlers(false);
    std::string error;
    if (auto terminal = TerminalConsole::open(error)) {
      choice.console = std::move(terminal);
      choice.terminal = true;
      return choice;
    }
    choice.notice = "linesweep: cannot use the terminal (" + error +
                    "); reading keys from standard input";
    std::fprintf(stderr, "%s\n", choice.notice.c_str());
  }
  installStopHandlers(true);
  choice.console = std::make_unique<HeadlessConsole>(STDIN_FILENO, STDOUT_FILENO);
  return choice;
}

#include "platform/console_select.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/file_error.h"
#include "platform/headless_console.h"
#include "platform/stop_signal.h"
#include "platform/terminal_loader.h"

ClosedStandardFiles openClosedStandardFiles() {
  ClosedStandardFiles closed;
  bool* marks[] = {&closed.input, &closed.output, &closed.error};
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    *marks[fd] = true;
    // open() gives the lowest free descriptor, which is this one.
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened > 2) ::close(opened);
  }
  return closed;
}

ConsoleChoice selectConsole(bool quiet) {
  ConsoleChoice choice;
  // Before curses starts: it installs handlers of its own only where none is set.
  installStopHandlers();
  // Keys typed at a terminal are answered on a terminal, even when standard output
  // is elsewhere: the screens then go to /dev/tty.
  bool keysFromTerminal = isatty(STDIN_FILENO) == 1;
  if (keysFromTerminal) {
    TerminalOpened opened = openTerminal(installedTerminalModulePaths(),
                                         TerminalHooks{&StopSignal, &ContinuedAfterStop});
    if (opened.console) {
      choice.console = std::move(opened.console);
      choice.terminal = true;
      return choice;
    }
    if (opened.moduleMissing) {
      choice.failure = "linesweep: cannot use the terminal: " + shownEscaped(opened.error);
      return choice;
    }
    const std::string notice = "linesweep: cannot use the terminal (" + shownEscaped(opened.error) +
                               "); reading keys from standard input";
    std::fprintf(stderr, "%s\n", notice.c_str());
  }
  auto headless = std::make_unique<HeadlessConsole>(STDIN_FILENO, quiet ? -1 : STDOUT_FILENO);
  if (keysFromTerminal) {
    // Someone at a terminal that cannot be drawn on is still shown what is asked, on
    // that terminal, wherever standard output and standard error go.
    int terminal = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (terminal >= 0) {
      headless->tellQuestionsTo(terminal, true);
    } else {
      headless->tellQuestionsTo(STDERR_FILENO, false);
    }
  }
  choice.console = std::move(headless);
  return choice;
}

ConsoleChoice silentConsole() {
  installStopHandlers();
  // Its keys come from /dev/null, which ends at once; the descriptor lasts as long as
  // the process.
  const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ConsoleChoice choice;
  choice.console = std::make_unique<HeadlessConsole>(nothing, -1);
  return choice;
}

#pragma once
// The one place that decides which console shows the run.

#include <memory>
#include <string>

#include "toolkit/console.h"

struct ConsoleChoice {
  std::unique_ptr<Console> console;
  bool terminal = false;
  // Not empty when the run cannot start: the terminal is to be drawn on but its module
  // cannot be loaded. The one line to tell on standard error; there is no console.
  std::string failure;
};

// Which of the standard descriptors were closed at start.
struct ClosedStandardFiles {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Opens /dev/null on each of the standard descriptors 0-2 that is closed, so that no
// file the program opens later can be taken for standard input or output. Returns
// which were closed.
ClosedStandardFiles openClosedStandardFiles();

// Installs the stop handlers and picks the console: the terminal when standard input
// is a terminal and the terminal can be used (drawn on standard output, or on
// /dev/tty when standard output is not a terminal), else the
// headless console. A terminal that cannot be used (TERM unset, dumb or unknown)
// gets a one-line notice on standard error, and the run goes on headless, its
// questions told on the terminal (/dev/tty; standard error when that cannot be
// opened). With quiet, the headless console writes no final screen. Only a run at a
// terminal loads the terminal console's module.
ConsoleChoice selectConsole(bool quiet = false);

// Installs the stop handlers and gives a console that shows nothing and whose every
// wait ends at once as ESC, as at the end of standard input: for a run that only
// reports (/N), which never draws, asks or reads a key.
ConsoleChoice silentConsole();

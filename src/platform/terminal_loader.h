#pragma once
// Finds the terminal console's module (platform/terminal_module.h), loads it, and
// gives a console that shows the run through it. Only a run at a terminal loads it.

#include <memory>
#include <string>
#include <vector>

#include "platform/terminal_module.h"
#include "toolkit/console.h"

// The module's file name, the same in the build tree and where it is installed.
constexpr const char* TerminalModuleName = "linesweep-terminal.so";

struct TerminalOpened {
  std::unique_ptr<Console> console;  // nullptr when the terminal was not opened
  // Why not: the terminal cannot be used (the run goes on without it), or, with
  // moduleMissing, the module could not be loaded (the run cannot start).
  std::string error;
  bool moduleMissing = false;
};

// Where the module is looked for, in order, given the program's own path: the private
// library folder of an installed program (`moduleFolder`, relative to the program's
// folder), then the program's own folder (as in the build tree). Nothing from the
// environment or the current folder: the module runs as the program does.
std::vector<std::string> terminalModulePaths(const std::string& programPath,
                                             const std::string& moduleFolder);

// The module's places for this program, from /proc/self/exe and the folder fixed when
// the program was built; none when the program's own path cannot be read.
std::vector<std::string> installedTerminalModulePaths();

// Loads the module from the first of `paths` that exists (it stays loaded for the
// life of the process) and opens the terminal through it, then installs the handler of
// SIGCONT. The console throws again what the module's console threw (RunStopped,
// FileError, std::bad_alloc), and puts the terminal back on std::terminate too.
TerminalOpened openTerminal(const std::vector<std::string>& paths, const TerminalHooks& hooks);

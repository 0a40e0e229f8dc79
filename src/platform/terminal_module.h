#pragma once
// The seam between the program and its terminal console. The console, the only user
// of curses, is a module of its own (linesweep-terminal.so), loaded only when a
// terminal is to be drawn on, so that a run without one never loads curses.
//
// Both sides carry a C++ runtime of their own where it is linked in, so nothing but
// plain records and C strings crosses, and no exception: the module catches what its
// console throws and tells it as a TerminalOutcome, which the program's side throws
// again (platform/terminal_loader.cpp).

#include <atomic>
#include <cstddef>

#include "toolkit/console.h"
#include "toolkit/screen_model.h"

// Changed with any record below, so that a module of another build is refused.
constexpr int TerminalModuleVersion = 1;

// What the process hands the console: the stop flag the stop signals' handler sets
// (a stop seen at a key is thrown as RunStopped; Ctrl-C behind the enlarge request and
// a terminal gone away set it) and the flag SIGCONT sets, which the console clears once
// it has taken the terminal back.
struct TerminalHooks {
  std::atomic<int>* stop = nullptr;
  std::atomic<bool>* continued = nullptr;
};

enum class TerminalEnd : int {
  Done,         // the call did what it was asked
  Key,          // readKey: `key` was read
  NoKey,        // readKey: no key came in the time given
  Stopped,      // RunStopped with `signal`
  FileFailed,   // a FileError, its parts in the strings below
  OutOfMemory,  // std::bad_alloc
  Failed,       // any other failure, its text in `failure`
};

// The strings belong to the session and hold until its next call.
struct TerminalOutcome {
  TerminalEnd end = TerminalEnd::Done;
  KeyPress key;
  int signal = 0;
  const char* failure = "";
  const char* action = "";
  const char* fileName = "";
  const char* systemText = "";
  int concerns = 0;  // ErrorConcerns
};

struct TerminalSession;  // the module's own

struct TerminalModule {
  int version = TerminalModuleVersion;
  size_t modelSize = sizeof(ScreenModel);
  // nullptr when the terminal cannot be used, the reason in `error` (ended by NUL,
  // cut to `errorSize`).
  TerminalSession* (*open)(const TerminalHooks* hooks, char* error, size_t errorSize);
  // Restores the terminal and frees the session.
  void (*close)(TerminalSession* session);
  TerminalOutcome (*present)(TerminalSession* session, const ScreenModel* model, bool full);
  TerminalOutcome (*readKey)(TerminalSession* session, const ScreenModel* model, int timeoutMs);
  bool (*monochrome)(const TerminalSession* session);
  void (*bell)(TerminalSession* session);
  void (*questionShown)(TerminalSession* session);
  TerminalOutcome (*finish)(TerminalSession* session, const ScreenModel* model);
  // Puts the terminal back; safe to call more than once.
  void (*restore)(TerminalSession* session);
};

// The one name the module exports.
#define LINESWEEP_TERMINAL_ENTRY "linesweepTerminalModule"
extern "C" const TerminalModule* linesweepTerminalModule();

// The terminal console's side of the seam: each call runs the console and tells what
// it threw as a TerminalOutcome, so that no exception leaves the module.

#include "platform/terminal_module.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "errors/file_error.h"
#include "errors/run_stopped.h"
#include "platform/terminal_console.h"

// The program holds this only as an opaque pointer. openSession hands out a session only with a
// console in it, so the calls below use the console without testing it.
struct TerminalSession {
  std::unique_ptr<TerminalConsole> console;
  // The failure last told, which the outcome's strings point into.
  FileError told;
};

namespace {

// Runs `call` on the session's console; what it throws becomes the outcome.
template <typename Call>
TerminalOutcome guarded(TerminalSession* session, Call call) noexcept {
  // Starts as Done, which stands for a call that returns normally and sets nothing, such as
  // present.
  TerminalOutcome outcome;
  try {
    call(*session->console, outcome);
    return outcome;
  } catch (const RunStopped& stop) {
    outcome.end = TerminalEnd::Stopped;
    outcome.signal = stop.signal;
    return outcome;
  } catch (const FileError& error) {
    outcome.end = TerminalEnd::FileFailed;
    // Copying the strings can itself run out of memory. An exception leaving this noexcept
    // function would end the process, so that is caught and told without strings.
    try {
      session->told = error;
    } catch (const std::bad_alloc&) {
      outcome.end = TerminalEnd::OutOfMemory;
      return outcome;
    }
  } catch (const std::bad_alloc&) {
    // Must stay ahead of the std::exception handler, which would also catch std::bad_alloc.
    outcome.end = TerminalEnd::OutOfMemory;
    return outcome;
  } catch (const std::exception& error) {
    outcome.end = TerminalEnd::Failed;
    try {
      // The text of what() lasts no longer than the exception, so the session keeps a copy.
      session->told = FileError{error.what(), "", "", ""};
    } catch (const std::bad_alloc&) {
      outcome.end = TerminalEnd::OutOfMemory;
      return outcome;
    }
  } catch (...) {
    outcome.end = TerminalEnd::Failed;
    // A literal lives as long as the module, so it needs no place in the session.
    outcome.failure = "the terminal console failed";
    return outcome;
  }
  // Only the two handlers that have just filled `told` come this far, so the pointers never show
  // an earlier failure.
  outcome.failure = session->told.failure.c_str();
  outcome.action = session->told.action.c_str();
  outcome.fileName = session->told.fileName.c_str();
  outcome.systemText = session->told.systemText.c_str();
  outcome.concerns = static_cast<int>(session->told.concerns);
  return outcome;
}

void copyError(const std::string& text, char* error, size_t errorSize) {
  // With size 0 there is no room even for the NUL, and errorSize - 1 would wrap round to a huge
  // length. A size of 512 keeps at most 511 bytes of text.
  if (errorSize == 0) return;
  size_t length = std::min(text.size(), errorSize - 1);
  std::memcpy(error, text.data(), length);
  error[length] = '\0';
}

TerminalSession* openSession(const TerminalHooks* hooks, char* error, size_t errorSize) {
  try {
    std::string reason;
    auto session = std::make_unique<TerminalSession>();
    session->console = TerminalConsole::open(*hooks, reason);
    if (session->console == nullptr) {
      copyError(reason, error, errorSize);
      return nullptr;
    }
    // Ownership passes to the caller until closeSession; on the earlier ways out the unique_ptr
    // frees the session.
    return session.release();
  } catch (const std::exception& failure) {
    copyError(failure.what(), error, errorSize);
    return nullptr;
  }
}

void closeSession(TerminalSession* session) { delete session; }

TerminalOutcome present(TerminalSession* session, const ScreenModel* model, bool full) {
  return guarded(
      session, [&](TerminalConsole& console, TerminalOutcome&) { console.present(*model, full); });
}

TerminalOutcome readKey(TerminalSession* session, const ScreenModel* model, int timeoutMs) {
  return guarded(session, [&](TerminalConsole& console, TerminalOutcome& outcome) {
    std::optional<KeyPress> key = console.readKey(*model, timeoutMs);
    // Replaces Done, so that the caller can tell a key from a time-out without looking at the
    // key's value.
    outcome.end = key ? TerminalEnd::Key : TerminalEnd::NoKey;
    if (key) outcome.key = *key;
  });
}

bool monochrome(const TerminalSession* session) { return session->console->monochrome(); }

void bell(TerminalSession* session) { session->console->bell(); }

// The question's text does not cross the seam, so the console gets an empty view.
void questionShown(TerminalSession* session) { session->console->questionShown({}); }

TerminalOutcome finish(TerminalSession* session, const ScreenModel* model) {
  return guarded(session,
                 [&](TerminalConsole& console, TerminalOutcome&) { console.finish(*model); });
}

void restore(TerminalSession* session) { session->console->restore(); }

// version and modelSize are left to their defaults, fixed when the module was compiled; the loader
// compares them with its own.
const TerminalModule Module{
    .open = openSession,
    .close = closeSession,
    .present = present,
    .readKey = readKey,
    .monochrome = monochrome,
    .bell = bell,
    .questionShown = questionShown,
    .finish = finish,
    .restore = restore,
};

}  // namespace

// C linkage keeps the name unmangled and default visibility exports it, so that dlsym finds it by
// LINESWEEP_TERMINAL_ENTRY.
extern "C" __attribute__((visibility("default"))) const TerminalModule* linesweepTerminalModule() {
  return &Module;
}

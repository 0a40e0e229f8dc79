#pragma once
// SIGTERM, SIGHUP, SIGQUIT, SIGINT and every other signal whose default ends the
// process end the run at once.
// The handler only records the signal; the conversion loop (handed the flag) and every
// wait for a key look at it and throw RunStopped (errors/run_stopped.h).

#include <atomic>
#include <csignal>

#include "errors/run_stopped.h"

// The signal that asked the run to stop, 0 while none has. Atomic, so that the file
// threads see it too; lock-free, so that the handler may set it.
extern std::atomic<int> StopSignal;
static_assert(std::atomic<int>::is_always_lock_free);

// Installs the handler for every signal that ends the process by default (Ctrl-C
// typed in the terminal is a key, but a SIGINT sent from outside is a stop), and
// ignores SIGPIPE and SIGXFSZ, so that they arrive as write errors.
void installStopHandlers();

// Set when the process has been continued after a stop (SIGCONT, after SIGSTOP or a
// job control stop); the terminal console takes it back to false when it has set the
// terminal's modes again and drawn the whole screen. Lock-free, as StopSignal.
extern std::atomic<bool> ContinuedAfterStop;
static_assert(std::atomic<bool>::is_always_lock_free);

// Records SIGCONT in ContinuedAfterStop. A stop that is no signal of ours (SIGSTOP
// cannot be caught) leaves the terminal to whoever had it meanwhile, in the shell's
// line mode as often as not.
void installContinueHandler();

// Throws RunStopped when a stop signal has arrived.
inline void throwIfStopped() {
  if (int signal = StopSignal.load(std::memory_order_relaxed); signal != 0)
    throw RunStopped{signal};
}

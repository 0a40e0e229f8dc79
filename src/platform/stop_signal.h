#pragma once
// SIGTERM, SIGHUP, SIGQUIT (and SIGINT where it can arrive) end the run at once.
// The handler only records the signal; the conversion loop and every wait for a key
// look at it and throw RunStopped, so that unwinding flushes the output and the
// console restores the terminal before the program exits with 128 + the signal.

#include <atomic>
#include <csignal>

struct RunStopped {
  int signal = 0;
  int exitCode() const { return 128 + signal; }
};

// The signal that asked the run to stop, 0 while none has. Atomic, so that the file
// threads see it too; lock-free, so that the handler may set it.
extern std::atomic<int> StopSignal;
static_assert(std::atomic<int>::is_always_lock_free);

// Installs the handler for SIGTERM, SIGHUP and SIGQUIT, and for SIGINT when
// `includeInterrupt` (the terminal reads Ctrl-C as a key, so it leaves SIGINT out).
void installStopHandlers(bool includeInterrupt);

// Throws RunStopped when a stop signal has arrived.
inline void throwIfStopped() {
  if (int signal = StopSignal.load(std::memory_order_relaxed); signal != 0)
    throw RunStopped{signal};
}

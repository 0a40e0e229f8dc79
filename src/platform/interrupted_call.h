#pragma once
// A system call that a signal interrupts (EINTR) is made again, but only so many
// times in a row: a call that keeps failing so (a file system that answers every
// call with EINTR) fails with it instead of holding the run in a loop. A stop signal
// ends the run at the first interruption.

#include <cerrno>

#include "platform/stop_signal.h"

// How many times in a row a call is made before its EINTR stands. A signal handler
// that runs that often during one call is not met outside a fault.
inline constexpr int InterruptedCallTries = 64;

// Makes `call` (which returns a negative value and sets errno on failure) until it
// does anything but fail with EINTR, at most InterruptedCallTries times; returns its
// last result, errno as the call left it. Throws RunStopped when a stop signal came.
template <typename Call>
auto retryInterrupted(Call call) -> decltype(call()) {
  for (int tries = 1;; ++tries) {
    auto result = call();
    if (result >= 0 || errno != EINTR || tries >= InterruptedCallTries) return result;
    throwIfStopped();  // reads an atomic only: errno stays as the call left it
  }
}

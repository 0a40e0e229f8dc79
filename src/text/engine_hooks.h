#pragma once
// What the engine is handed of the process it runs in: the stop flag, and the means to
// run its file threads. The engine asks nothing of the system itself; the run fills
// this from the file services, the tests with their own.

#include <atomic>
#include <cstdint>
#include <functional>
#include <system_error>
#include <thread>

#include "errors/run_stopped.h"

struct EngineHooks {
  // The signal that asked the run to stop, 0 while none has; looked at once a block and
  // in every wait of the file threads. Null: nothing stops the conversion.
  const std::atomic<int>* stop = nullptr;
  // The processors the process may run on, asked once for each large file. On one
  // processor a thread reading ahead or writing behind only takes turns with the
  // conversion, so none is started. Null: one.
  int (*processors)() = nullptr;
  // Starts `work` on a thread of its own, kept from whatever the process must see on its
  // main thread alone (the stop signals). Throws std::system_error when no thread is to
  // be had. Null: no threads.
  std::thread (*startThread)(std::function<void()> work) = nullptr;
  // A file larger than this gets its threads; 0: the size measured to be worth them
  // (FileThreadThreshold). Tests make it small, so that small inputs cross the threads.
  int64_t threadThreshold = 0;
};

// Throws RunStopped when the hooks' stop flag holds a signal.
inline void throwIfStopped(const EngineHooks* hooks) {
  if (hooks == nullptr || hooks->stop == nullptr) return;
  if (int signal = hooks->stop->load(std::memory_order_relaxed); signal != 0)
    throw RunStopped{signal};
}

// Starts `work` on a thread of the hooks; throws std::system_error when they have none.
inline std::thread startEngineThread(const EngineHooks* hooks, std::function<void()> work) {
  if (hooks == nullptr || hooks->startThread == nullptr)
    throw std::system_error(std::make_error_code(std::errc::operation_not_supported));
  return hooks->startThread(std::move(work));
}

#pragma once
// A short poll before a file thread, or the conversion, sleeps on a hand-over. Where
// waking a sleeping thread takes tens of microseconds (virtual machines above all), a
// block that comes within the poll is taken without the sleep and without the other
// side's wake-up call. The poll decides nothing: the caller takes its lock and checks
// again, and sleeps as before when the block has not come.

#include <chrono>

// Polls `ready` for up to `micros` microseconds; true once it holds.
template <typename Ready>
bool spinUntil(int micros, Ready ready) {
  if (ready()) return true;
  if (micros <= 0) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(micros);
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();  // easier on the core that shares the processor
#endif
    }
    if (std::chrono::steady_clock::now() >= until) return ready();
  }
}

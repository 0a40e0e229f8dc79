#include <signal.h>

#include "platform/stop_signal.h"

volatile std::sig_atomic_t StopSignal = 0;

namespace {
void recordStop(int signal) { StopSignal = signal; }
}  // namespace

void installStopHandlers(bool includeInterrupt) {
  struct sigaction action {};
  action.sa_handler = recordStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR and sees the stop
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGQUIT, &action, nullptr);
  if (includeInterrupt) sigaction(SIGINT, &action, nullptr);
}

#include <signal.h>

#include "platform/stop_signal.h"

std::atomic<int> StopSignal{0};

namespace {
void recordStop(int signal) { StopSignal = signal; }
}  // namespace

void installStopHandlers(bool includeInterrupt) {
  struct sigaction action {};
  action.sa_handler = recordStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR and sees the stop
  // A signal the caller set to be ignored (nohup, a background job) stays ignored.
  auto install = [&action](int signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
    sigaction(signal, &action, nullptr);
  };
  install(SIGTERM);
  install(SIGHUP);
  install(SIGQUIT);
  if (includeInterrupt) install(SIGINT);
}

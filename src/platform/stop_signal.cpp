#include "platform/stop_signal.h"

#include <signal.h>

std::atomic<int> StopSignal{0};
std::atomic<bool> ContinuedAfterStop{false};

namespace {
void recordStop(int signal) { StopSignal = signal; }
void recordContinue(int) { ContinuedAfterStop = true; }

// Every signal whose default is to end the process, SIGKILL and SIGSTOP aside (no
// handler can hold them) and the two that are ignored instead.
constexpr int StopSignals[] = {SIGTERM,   SIGHUP,  SIGQUIT,   SIGINT,  SIGUSR1, SIGUSR2,
                               SIGALRM,   SIGXCPU, SIGVTALRM, SIGPROF, SIGABRT, SIGTRAP,
#ifdef SIGPOLL
                               SIGPOLL,
#endif
#ifdef SIGSTKFLT
                               SIGSTKFLT,
#endif
#ifdef SIGPWR
                               SIGPWR,
#endif
                               SIGSYS};
}  // namespace

void installStopHandlers() {
  struct sigaction action {};
  action.sa_handler = recordStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR and sees the stop
  // One call a signal: each handler is set and the old action read in the same call,
  // with every signal held back meanwhile, so a signal the caller set to be ignored
  // (nohup, a background job) is ignored again before any can arrive (setting
  // SIG_IGN drops one that came in the meantime).
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  auto install = [&action](int signal) {
    struct sigaction old {};
    if (sigaction(signal, &action, &old) == 0 && old.sa_handler == SIG_IGN)
      sigaction(signal, &old, nullptr);
  };
  for (int signal : StopSignals) install(signal);
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) install(signal);
#endif
  // A closed pipe and a file-size limit arrive as write errors, told with their text.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void installContinueHandler() {
  struct sigaction action {};
  action.sa_handler = recordContinue;
  sigemptyset(&action.sa_mask);
  // The file threads' reads and writes go on as if nothing happened; a wait for a key
  // looks at the flag between its slices.
  action.sa_flags = SA_RESTART;
  sigaction(SIGCONT, &action, nullptr);
}

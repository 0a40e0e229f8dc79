#include "platform/file_thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>

#include <csignal>

int64_t regularFileSize(const FileHandle& file) {
  if (file.facts.known) return file.facts.regular ? file.facts.size : -1;
  struct stat info;
  if (file.fd < 0 || fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

int processorsAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 2;  // unknown: threads, no polls
  return CPU_COUNT(&set);
}

std::thread startFileThread(std::function<void()> work) {
  // A new thread takes the mask of the one that starts it: block the signals here for
  // the moment of the start, then put the caller's mask back.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  std::thread thread;
  try {
    thread = std::thread(std::move(work));
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
}

/*
 * Settles size first, then processors, each early return leaving the remaining fields at their
 * defaults.
 */
#include "text/file_threads.h"

FileThreading fileThreadingFor(const EngineHooks* hooks, int64_t bytes) {
  FileThreading threading;
  const bool ownThreshold = hooks != nullptr && hooks->threadThreshold > 0;
  // Exactly the threshold is not large, nor is an unknown size (-1).
  threading.large = bytes > (ownThreshold ? hooks->threadThreshold : FileThreadThreshold);
  if (!threading.large || hooks == nullptr || hooks->processors == nullptr ||
      hooks->startThread == nullptr)
    return threading;
  const int processors = hooks->processors();
  threading.thread = processors > 1;
  // Two processors give a thread that sleeps at once; three add the poll.
  threading.pollMicros = processors >= PollingProcessors ? HandOverPollMicros : 0;
  return threading;
}

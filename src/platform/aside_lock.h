#pragma once
// The lock (flock) a run holds on each file of its own beside the outputs (its copy,
// the record of a placeholder) for as long as the file exists. A sweep takes a
// file's lock before it removes the file, so a file whose lock can be had was left
// by a run that is gone.

#include <sys/file.h>

#include <cerrno>

#include "platform/interrupted_call.h"

enum class AsideLock {
  Taken,    // this process holds it now
  Held,     // another process holds it (a sweep about to remove the file)
  Missing,  // the file system keeps no locks (ENOLCK, as NFS without its lock daemon)
};

// Takes the lock of the file open as `fd` without waiting. Never throws: a lock
// that is only ever asked for without waiting meets EINTR in a fault alone, and a
// stop signal is seen by the caller's next look.
inline AsideLock lockAside(int fd) {
  for (int tries = 0; tries < InterruptedCallTries; ++tries) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return AsideLock::Taken;
    if (errno == EWOULDBLOCK) return AsideLock::Held;
    if (errno != EINTR) break;
  }
  return AsideLock::Missing;
}

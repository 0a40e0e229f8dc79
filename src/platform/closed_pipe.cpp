#include "platform/closed_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

PipeWatch::PipeWatch(int watched) : fd(fcntl(watched, F_DUPFD_CLOEXEC, 3)) {}

PipeWatch::~PipeWatch() {
  if (fd >= 0) close(fd);
}

bool PipeWatch::readerGone() const {
  struct stat about {};
  if (fd < 0 || fstat(fd, &about) != 0 || !(S_ISFIFO(about.st_mode) || S_ISSOCK(about.st_mode)))
    return false;
  // The writing end of a pipe whose readers have all gone polls as an error; a socket
  // whose peer has shut down, as a hang-up.
  pollfd watch{fd, POLLOUT, 0};
  return poll(&watch, 1, 0) == 1 && (watch.revents & (POLLERR | POLLHUP)) != 0;
}

RunStopped closedPipeStop() { return RunStopped{SIGPIPE}; }

#include "platform/closed_pipe.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

bool readerGone(int fd) {
  struct stat about {};
  if (fstat(fd, &about) != 0 || !(S_ISFIFO(about.st_mode) || S_ISSOCK(about.st_mode))) return false;
  // The writing end of a pipe whose readers have all gone polls as an error; a socket
  // whose peer has shut down, as a hang-up.
  pollfd watch{fd, POLLOUT, 0};
  return poll(&watch, 1, 0) == 1 && (watch.revents & (POLLERR | POLLHUP)) != 0;
}

RunStopped closedPipeStop() { return RunStopped{SIGPIPE}; }

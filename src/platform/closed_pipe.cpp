/*
 * Matches the error number stored in a failure against EPIPE, and builds a SIGPIPE stop.
 */
#include "platform/closed_pipe.h"

#include <cerrno>
#include <csignal>

bool isClosedPipe(const FileError& error) { return error.systemError == EPIPE; }

RunStopped closedPipeStop() { return RunStopped{SIGPIPE}; }

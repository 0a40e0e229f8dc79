#pragma once
// The files of the file services as the engine's sources and sinks: an open file read
// or written through file_io, with this process's hooks: the flag the stop signals set,
// the processors it may run on (as taskset sets them), and file threads that the stop
// signals never reach.

#include "platform/file_io.h"
#include "text/byte_streams.h"

// An open input as a line reader's source: it owns the file from here and closes it.
// A regular file may be read ahead.
ByteSource fileSource(FileHandle file);

// An open (emptied) output as a line writer's sink: it owns the file from here and
// closes it. A regular file may be written behind.
ByteSink fileSink(FileHandle file);

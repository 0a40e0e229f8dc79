#pragma once
// What the threads that read a file ahead of the conversion or write its output behind
// it need of the system (the engine is handed them as its hooks): whether a file's
// reads and writes may wait, the processors, and a start that keeps the signals away.

#include <cstdint>
#include <functional>
#include <thread>

#include "platform/file_io.h"

// The size of a regular file, -1 for anything else. A regular file's reads and writes
// never wait on another process, so a thread may do them ahead of (or behind) the
// conversion; for anything else (a terminal, a fifo, a device) the conversion does
// them itself.
int64_t regularFileSize(const FileHandle& file);

// The processors this process may run on (its affinity mask, as taskset sets it); 2
// when the system cannot say. On one processor a thread reading ahead or writing behind
// only takes turns with the conversion and costs the switches between them. Asked of
// the system each time (one call, made only for a large file).
int processorsAvailable();

// Starts `work` on a new thread with every stop signal blocked there, so that the
// signals always reach the main thread, which checks for them and unwinds the run.
std::thread startFileThread(std::function<void()> work);

#pragma once
// Whether a file is read ahead or written behind on a thread of its own: decided here,
// once for each file, by one threshold, for the reader and the writer alike.

#include <cstddef>
#include <cstdint>

#include "text/engine_hooks.h"

// A file larger than this is read ahead, or written behind once its output grows past
// it, on a thread of its own; a smaller one is not worth the threads' start and hand-overs.
// Measured (/E/H/J/L, best of 9, one processor against three): 8 MB 6.2 ms against 8.0,
// 12 MB 8.0 against 8.5, 16 MB 10.0 against 8.2, 32 MB 16.3 against 12.1.
constexpr int64_t FileThreadThreshold = 12 * 1024 * 1024;

// The blocks each thread takes turns with: one in the system's hands, one being
// converted, two to spare. A thread that waits is woken by the other side, which on
// some machines (virtual ones above all) takes tens of microseconds; the second spare
// block covers that wake-up (a fifth or so off a large file there), and both threads'
// blocks stay well inside the memory a run may take (some 7 MB in all). Threads run
// only where the process has several processors.
constexpr size_t FileThreadBlocks = 4;

// Where the reader, the conversion and the writer each have a processor of their own,
// a side that finds no block ready polls this long before it sleeps (spin_wait.h): a
// tenth to a fifth off a large file on a machine whose wake-ups are slow, for a fifth
// or so more processor time. With fewer processors a poll would only keep the side it
// waits for off its processor, so there is none.
constexpr int HandOverPollMicros = 250;
constexpr int PollingProcessors = 3;

// On one processor an output that grows past FileThreadThreshold is written in place
// through blocks this many times as large: each write is the system's copy alone, done
// between two runs of the conversion, and fewer, larger writes cost it less (1 MiB
// writes take a tenth less of it than 512 KiB ones); no thread's blocks need the room.
constexpr size_t OneProcessorBlockGrowth = 2;

// How a file goes between the system and the conversion.
struct FileThreading {
  bool large = false;   // more than FileThreadThreshold bytes
  bool thread = false;  // large, and the process may use several processors: a thread
                        // of its own (which may still fail to start)
  int pollMicros = 0;   // that thread's hand-over poll
};

// The way for a file of `bytes` (its size, or what of it is known so far; -1 when not
// known) under `hooks`, against their threshold. The processors are asked for a large file only;
// without the means to start a thread the process counts as one processor.
FileThreading fileThreadingFor(const EngineHooks* hooks, int64_t bytes);

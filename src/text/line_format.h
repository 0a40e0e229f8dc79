#pragma once
// The line format of the input and output files: a line holds at most 32,767 bytes,
// and the files stream through large blocks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t MaxLineLength = 32767;

// The line end written after every line: CR LF, or with Unix lines LF alone. Either is
// what an input's CR LF leaves once the bytes before its tail go, which is how the chunk
// sweeps write it: they keep the input's line end, less its CR with Unix lines.
constexpr std::string_view writtenLineEnd(bool unixLines) { return unixLines ? "\n" : "\r\n"; }
static_assert(std::string_view("\r\n").ends_with(writtenLineEnd(false)) &&
              std::string_view("\r\n").ends_with(writtenLineEnd(true)));

// The error for a line longer than MaxLineLength as read. Without unixLines only CR
// ends a line, so a file whose lines end in LF alone reads as one long line: the
// detail says so, and that /U reads them as lines.
[[noreturn]] void throwLineTooLong(const std::string& fileName, bool unixLines = false);
// The same for a line that the steps would grow past MaxLineLength.
[[noreturn]] void throwLineGrownTooLong(const std::string& fileName);

// Bytes asked of the system, or handed to it, at a time. Fewer, larger calls cost less
// in the system; the blocks of both threads stay well inside the memory a run may take.
// Chosen: 256 MB in 1 MiB blocks took 100.5 ms against 100.4, and peak RSS 12.1 MB against 8.0.
constexpr size_t DefaultBlockSize = 512 * 1024;

// A regular file larger than this (and than two blocks) is read ahead, and an output
// that grows past it is written behind, on threads of their own; a smaller one is not
// worth the threads' start.
// Measured: threads lose below 8 MB (8 MB 7.7 ms against 6.0 in one), but at 8 MiB an
// output that goes behind only once 8 MiB are written loses from 12 MB (16 MB 10.5 against 9.8).
constexpr int64_t FileThreadThreshold = 1024 * 1024;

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
// The poll of the file threads, in microseconds, for a process on `processors`.
constexpr int handOverPoll(int processors) {
  return processors >= PollingProcessors ? HandOverPollMicros : 0;
}

// On one processor an output that grows past FileThreadThreshold is written in place
// through blocks this many times as large: each write is the system's copy alone, done
// between two runs of the conversion, and fewer, larger writes cost it less (1 MiB
// writes take a tenth less of it than 512 KiB ones); no thread's blocks need the room.
constexpr size_t OneProcessorBlockGrowth = 2;

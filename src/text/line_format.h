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

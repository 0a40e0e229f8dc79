#pragma once
// The line format of the input and output files: a line holds at most 32,767 bytes,
// and the files stream through large blocks.

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t MaxLineLength = 32767;

// The error for a line longer than MaxLineLength as read. Without unixLines only CR
// ends a line, so a file whose lines end in LF alone reads as one long line: the
// detail says so, and that /U reads them as lines.
[[noreturn]] void throwLineTooLong(const std::string& fileName, bool unixLines = false);
// The same for a line that the steps would grow past MaxLineLength.
[[noreturn]] void throwLineGrownTooLong(const std::string& fileName);

// Bytes asked of the system, or handed to it, at a time. Fewer, larger calls cost less
// in the system; the blocks of both threads stay well inside the memory a run may take.
constexpr size_t DefaultBlockSize = 512 * 1024;

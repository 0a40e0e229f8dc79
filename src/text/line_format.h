#pragma once
// The line format of the input and output files: a line holds at most 32,767 bytes,
// and the files stream through large blocks.

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t MaxLineLength = 32767;

// The error for a line longer than MaxLineLength as read. Only CR ends a line, so a
// file whose lines end in LF alone reads as one long line: the detail says so.
[[noreturn]] void throwLineTooLong(const std::string& fileName);
// The same for a line that the steps would grow past MaxLineLength.
[[noreturn]] void throwLineGrownTooLong(const std::string& fileName);

// Bytes asked of the system, or handed to it, at a time.
constexpr size_t DefaultBlockSize = 256 * 1024;

// A regular file larger than this (and than two blocks) is read ahead, and an output
// that grows past it is written behind, on threads of their own; a smaller one is not
// worth the threads' start.
constexpr int64_t FileThreadThreshold = 1024 * 1024;

#pragma once
// Finding the bytes that the line reader has to look at (CR, LF, NUL, 26 and 138)
// in bulk, so that the ordinary bytes of a line cost next to nothing.

#include <cstddef>

// True for the bytes that end a line, are skipped, end the data or are mended.
constexpr bool isLineByte(unsigned char b) {
  return b == 0 || b == 10 || b == 13 || b == 26 || b == 138;
}

// The first byte of [begin, end) for which isLineByte holds; end when there is none.
const char* findLineByte(const char* begin, const char* end);

// The same, one byte at a time; the reference that the fast scan must agree with.
const char* findLineByteBytewise(const char* begin, const char* end);

#include "text/unjustify.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// The first of two spaces in a row at or after `from`, or length. bytes[from - 1] is
// never a space, so what is found starts a run.
size_t findPair(const char* bytes, size_t from, size_t length) {
  for (; from + 1 < length; ++from)
    if (bytes[from] == ' ' && bytes[from + 1] == ' ') return from;
  return length;
}

// Moves count bytes down to an earlier place (to <= from). Every byte that a store
// could reach is loaded before it: the last sixteen first, then the steps in order, as
// no step's store reaches the bytes of a later step.
inline void moveDown(char* to, const char* from, size_t count) {
  char head[16], tail[16];
  if (count >= 16) {
    std::memcpy(tail, from + count - 16, 16);
    for (size_t i = 0; i + 16 < count; i += 16) {
      std::memcpy(head, from + i, 16);
      std::memcpy(to + i, head, 16);
    }
    std::memcpy(to + count - 16, tail, 16);
  } else if (count >= 8) {
    std::memcpy(head, from, 8);
    std::memcpy(tail, from + count - 8, 8);
    std::memcpy(to, head, 8);
    std::memcpy(to + count - 8, tail, 8);
  } else {
    for (size_t i = 0; i < count; ++i) to[i] = from[i];
  }
}

// The number of spaces from bytes[at] on (at least one), within length.
inline size_t spacesFrom(const char* bytes, size_t at, size_t length) {
  size_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    while (at + k + 8 <= length) {
      uint64_t word;
      std::memcpy(&word, bytes + at + k, 8);
      uint64_t other = word ^ 0x2020202020202020ULL;
      if (other != 0) return k + static_cast<size_t>(std::countr_zero(other) >> 3);
      k += 8;
    }
  }
  while (at + k < length && bytes[at + k] == ' ') ++k;
  return k;
}

}  // namespace

// The pair-by-pair rule (a pair stays after ".", "!" or "?", or when it lies in four
// spaces; otherwise its second space goes) comes down to one outcome per run of k
// spaces after the indentation, decided by the byte before the run:
//   ".", "!", "?":  k = 1 -> 1, 2 -> 2, 3 -> 2, k >= 4 -> k - 1
//   any other byte: k = 1 -> 1, 2 -> 1, 3 -> 1, k >= 4 -> k - 1
// A run at the end of the line behaves the same, so the line is rewritten in one pass.
size_t unjustifyInPlace(char* bytes, size_t length) {
  size_t read = 0;
  while (read < length && static_cast<unsigned char>(bytes[read]) <= 32) ++read;
  size_t write = read;  // the indentation stays where it is
  for (size_t run = findPair(bytes, read, length); run < length;
       run = findPair(bytes, read, length)) {
    size_t k = spacesFrom(bytes, run, length);
    // bytes[run - 1] is never a space: the run starts after a non-space.
    size_t keep = spacesKept(k, static_cast<unsigned char>(bytes[run - 1]));
    // Bytes up to the run move down over what was taken out earlier.
    moveDown(bytes + write, bytes + read, run + keep - read);
    write += run + keep - read;
    read = run + k;
  }
  if (write != read) moveDown(bytes + write, bytes + read, length - read);
  return write + (length - read);
}

void unjustify(std::string& line) { line.resize(unjustifyInPlace(line.data(), line.size())); }

#include <cstring>

#include "text/text_ops.h"

namespace {

// The first of two spaces in a row at or after `from`, or length. bytes[from - 1] is
// never a space, so what is found starts a run.
size_t findPair(const char* bytes, size_t from, size_t length) {
  while (from + 1 < length) {
    const void* space = std::memchr(bytes + from, ' ', length - from - 1);
    if (space == nullptr) break;
    size_t at = static_cast<size_t>(static_cast<const char*>(space) - bytes);
    if (bytes[at + 1] == ' ') return at;
    from = at + 2;  // a lone space, and the byte after it is no space
  }
  return length;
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
    size_t k = 2;
    while (run + k < length && bytes[run + k] == ' ') ++k;
    size_t keep = k - 1;
    if (k < 4) {
      char before = bytes[run - 1];  // never a space: the run starts after a non-space
      keep = (before == '.' || before == '!' || before == '?') ? 2 : 1;
    }
    if (keep != k || write != read) {
      // Bytes up to the run move down over what was taken out earlier.
      std::memmove(bytes + write, bytes + read, run + keep - read);
    }
    write += run + keep - read;
    read = run + k;
  }
  if (write != read) std::memmove(bytes + write, bytes + read, length - read);
  return write + (length - read);
}

void unjustify(std::string& line) {
  line.resize(unjustifyInPlace(line.data(), line.size()));
}

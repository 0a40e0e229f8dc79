#pragma once
// Un-justify on the way from the reader's bytes to the writer's, over a chunk kernel.

#include <bit>
#include <cstring>

#include "text/chunk_kernel.h"
#include "text/unjustify.h"

// The spaces from from[at] on, within length, with bit 7 of each byte masked by keepBits.
inline size_t spacesFromMasked(const char* from, size_t at, size_t length, unsigned char keepBits) {
  size_t k = 0;
  while (at + k < length && (static_cast<unsigned char>(from[at + k]) & keepBits) == ' ') ++k;
  return k;
}

// The rule of unjustifyInPlace in one pass: every 64 bytes are copied whole (bit 7
// masked by keepBits), and after each run of spaces the 64 bytes from the run's end are
// copied again, a little further down, so the bytes between runs never move twice and
// no run costs more than a few steps. The 63 bytes after the line in from may be read,
// and to must have room for length + 64 bytes.
template <class Kernel>
[[gnu::always_inline]] inline size_t unjustifyCopyWith(char* to, const char* from, size_t length,
                                                       unsigned char keepBits) {
  size_t removed = 0;  // the bytes taken out so far: from[i] goes to to[i - removed]
  bool inIndent = true;
  for (size_t chunk = 0; chunk < length;) {
    const SpaceMasks masks = Kernel::copyMasked(to + chunk - removed, from + chunk, keepBits);
    const size_t valid = length - chunk;
    const uint64_t inLine = valid < 64 ? (uint64_t{1} << valid) - 1 : ~uint64_t{0};
    const uint64_t spaces = masks.spaces & inLine;
    uint64_t pairs = spaces;
    if (inIndent) {
      // No pair starts inside the indentation or on its last byte.
      const size_t indent = static_cast<size_t>(std::countr_one(masks.blanks | ~inLine));
      if (indent == 64) {
        chunk += 64;
        continue;
      }
      inIndent = false;
      pairs &= ~((uint64_t{1} << indent) - 1);
    }
    const uint64_t spaceAfter =
        valid > 64 && (static_cast<unsigned char>(from[chunk + 64]) & keepBits) == ' ';
    pairs &= (spaces >> 1) | (spaceAfter << 63);
    size_t next = chunk + 64;
    while (pairs != 0) {
      const size_t bit = static_cast<size_t>(std::countr_zero(pairs));
      const size_t run = chunk + bit;
      size_t k = static_cast<size_t>(std::countr_one(spaces >> bit));
      if (bit + k == 64) k += spacesFromMasked(from, chunk + 64, length, keepBits);
      // Never a space: the run starts after a non-space.
      const unsigned char before = static_cast<unsigned char>(from[run - 1]) & keepBits;
      const size_t kept = spacesKept(k, before);
      std::memset(to + run - removed, ' ', 16);
      if (kept > 16) [[unlikely]]
        std::memset(to + run - removed, ' ', kept);
      removed += k - kept;
      const size_t after = run + k;
      Kernel::copyMasked(to + after - removed, from + after, keepBits);
      if (bit + k >= 64) {
        next = after;  // the next chunk starts past the run
        break;
      }
      pairs &= ~((uint64_t{1} << (bit + k)) - 1);
    }
    chunk = next;
  }
  return length - removed;
}

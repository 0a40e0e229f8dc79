#pragma once
// The line steps' one-pass un-justifying copy (unjustify_copy.h) at a chosen level of
// the byte kernels, called from code built for its level, so that the tests and the
// fuzzers hold every level the processor has to the rule, not only the level in use.

#include <cstddef>

#include "call_at_level.h"
#include "text/simd_level.h"
#include "text/unjustify_copy.h"

struct UnjustifyCopy {
  template <class Kernel>
  [[gnu::always_inline]] static size_t run(char* to, const char* from, size_t length,
                                           unsigned char keepBits) {
    return unjustifyCopyWith<Kernel>(to, from, length, keepBits);
  }
};

// Copies from[0, length) to `to` with each byte masked by keepBits, un-justifying the
// copy on the way, with the kernel of `level`; returns its length. The 63 bytes after
// the line in from may be read, and to must have room for length + 64.
inline size_t unjustifyCopyAt(SimdLevel level, char* to, const char* from, size_t length,
                              unsigned char keepBits) {
  return callAtLevel<UnjustifyCopy>(level, to, from, length, keepBits);
}

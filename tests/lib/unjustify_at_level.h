#pragma once
// The line steps' one-pass un-justifying copy (unjustify_copy.h) at a chosen level of
// the byte kernels, each called from code built for its level, so that the tests and the
// fuzzers hold every level the processor has to the rule, not only the level in use.

#include <cstddef>

#include "text/kernel_avx2.h"
#include "text/kernel_avx512.h"
#include "text/kernel_scalar.h"
#include "text/kernel_sse2.h"
#include "text/simd_level.h"
#include "text/unjustify_copy.h"

namespace unjustify_at_level {

#if defined(LINESWEEP_HAS_AVX2_KERNEL)
LINESWEEP_AVX2_TARGET inline size_t avx2(char* to, const char* from, size_t length,
                                         unsigned char keepBits) {
  return unjustifyCopyWith<Avx2Kernel>(to, from, length, keepBits);
}
#endif
#if defined(LINESWEEP_HAS_AVX512_KERNEL)
LINESWEEP_AVX512_TARGET inline size_t avx512(char* to, const char* from, size_t length,
                                             unsigned char keepBits) {
  return unjustifyCopyWith<Avx512Kernel>(to, from, length, keepBits);
}
#endif

}  // namespace unjustify_at_level

// Copies from[0, length) to `to` with each byte masked by keepBits, un-justifying the
// copy on the way, with the kernel of `level`; returns its length. The 63 bytes after
// the line in from may be read, and to must have room for length + 64.
inline size_t unjustifyCopyAt(SimdLevel level, char* to, const char* from, size_t length,
                              unsigned char keepBits) {
  switch (level) {
#if defined(LINESWEEP_HAS_AVX512_KERNEL)
    case SimdLevel::Avx512: return unjustify_at_level::avx512(to, from, length, keepBits);
#endif
#if defined(LINESWEEP_HAS_AVX2_KERNEL)
    case SimdLevel::Avx2: return unjustify_at_level::avx2(to, from, length, keepBits);
#endif
#if defined(LINESWEEP_HAS_SSE2_KERNEL)
    case SimdLevel::Sse2: return unjustifyCopyWith<Sse2Kernel>(to, from, length, keepBits);
#endif
    default: return unjustifyCopyWith<ScalarKernel>(to, from, length, keepBits);
  }
}

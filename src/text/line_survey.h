#pragma once
// The line-end survey: CRs, and LFs after a CR and after none, counted a 64-byte chunk
// at a time off the byte kernels' masks as the reader takes each block, carried from
// block to block. The byte-by-byte form is the reference the kernels' form must agree
// with.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "text/byte_scan.h"
#include "text/chunk_kernel.h"
#include "text/input_counts.h"

struct LineEndSurvey {
  int64_t crs = 0;        // CRs (with the high bit cleared 141 too)
  int64_t afterCr = 0;    // LFs right after a CR (with the high bit cleared 138 too)
  int64_t loneLFs = 0;    // LFs after no CR
  int64_t lonePairs = 0;  // with the high bit cleared, 138 after no CR: read as CR LF
  bool lastCr = false;    // the last byte surveyed was a CR

  LineEndCounts counts() const { return {afterCr + lonePairs, crs - afterCr, loneLFs}; }
};

// Surveys data[0, size), the bytes after the ones surveyed so far.
inline void surveyLineEndsBytewise(const char* data, size_t size, bool highBitLines,
                                   LineEndSurvey& survey) {
  for (size_t i = 0; i < size; ++i) {
    const unsigned char b = static_cast<unsigned char>(data[i]);
    const bool cr = b == 13 || (highBitLines && b == SoftCr);
    const bool lf = b == 10, pair = highBitLines && b == SoftLf;
    if (lf || pair) {
      if (survey.lastCr)
        ++survey.afterCr;
      else if (lf)
        ++survey.loneLFs;
      else
        ++survey.lonePairs;
    }
    survey.crs += cr;
    survey.lastCr = cr;
  }
}

// The same at the kernel's width. Up to 63 bytes past data + size may be read.
template <class Kernel>
[[gnu::always_inline]] inline void surveyLineEndsWith(const char* data, size_t size,
                                                      bool highBitLines, LineEndSurvey& survey) {
  const unsigned char keepBits = highBitLines ? 0x7F : 0xFF;
  const unsigned char mark = highBitLines ? SoftLf : 0;  // among the careful bytes
  uint64_t carry = survey.lastCr;
  for (size_t i = 0; i < size; i += KernelChunk) {
    const ChunkMasks masks = Kernel::template lineMasks<false>(data + i, mark, keepBits);
    const size_t left = size - i;
    const uint64_t valid = left >= KernelChunk ? ~uint64_t{0} : (uint64_t{1} << left) - 1;
    const uint64_t cr = masks.cr & valid, lf = masks.lf & valid;
    uint64_t pairs = 0;  // 138s: rare, picked out of the careful bytes (NULs besides)
    if (highBitLines)
      for (uint64_t c = masks.careful & valid; c != 0; c &= c - 1) {
        const int bit = std::countr_zero(c);
        if (static_cast<unsigned char>(data[i + bit]) == SoftLf) pairs |= uint64_t{1} << bit;
      }
    const uint64_t after = (cr << 1) | carry;
    survey.crs += std::popcount(cr);
    survey.afterCr += std::popcount((lf | pairs) & after);
    survey.loneLFs += std::popcount(lf & ~after);
    survey.lonePairs += std::popcount(pairs & ~after);
    carry = left >= KernelChunk ? cr >> 63 : (cr >> (left - 1)) & 1;
  }
  if (size > 0) survey.lastCr = carry != 0;
}

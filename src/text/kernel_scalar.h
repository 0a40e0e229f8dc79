/*
 * Turns a chunk of 64 bytes into 64-bit masks, bit i standing for byte i, and copies or packs such
 * chunks. The copying forms reuse the plain mask methods, so both give the same answers. Chunk
 * methods read and write whole chunks, so both buffers need that room even when fewer bytes
 * matter.
 */
#pragma once
// The chunk kernel in plain C++, one byte at a time: for any processor, and the
// reference the wider kernels are tested against.

#include <cstring>

#include "text/byte_scan.h"
#include "text/chunk_kernel.h"

struct ScalarKernel {
  static constexpr SimdLevel Level = SimdLevel::Scalar;

  template <bool Blanks>
  static ChunkMasks lineMasks(const char* at, unsigned char mark, unsigned char keepBits) {
    ChunkMasks masks;
    for (size_t i = 0; i < KernelChunk; ++i) {
      const unsigned char b = static_cast<unsigned char>(at[i]);
      const unsigned char kept = b & keepBits;
      const uint64_t bit = uint64_t{1} << i;
      // CR is tested on the masked byte, LF on the raw one: with keepBits 0x7F, 141 becomes 13 and
      // counts, while 138 sets no lf bit.
      if (kept == 13) masks.cr |= bit;
      if (b == 10) masks.lf |= bit;
      if (b == 0 || b == 26 || b == mark) masks.careful |= bit;
      if (b == 0) masks.nul |= bit;
      // With Blanks, CR and LF are below 32 and so set their trimmed bits too.
      if (Blanks ? kept <= 32 : kept == 32) masks.trimmed |= bit;
    }
    return masks;
  }

  template <bool Blanks>
  static ChunkMasks copyMasks(char* to, const char* from, unsigned char mark) {
    std::memcpy(to, from, KernelChunk);
    return lineMasks<Blanks>(from, mark, 0xFF);
  }

  static SpaceMasks spaceMasks(const char* at, unsigned char keepBits) {
    SpaceMasks masks;
    for (size_t i = 0; i < KernelChunk; ++i) {
      const unsigned char b = static_cast<unsigned char>(at[i]) & keepBits;
      masks.spaces |= uint64_t{b == ' '} << i;
      masks.blanks |= uint64_t{b <= ' '} << i;
    }
    return masks;
  }

  static SpaceMasks copyMasked(char* to, const char* from, unsigned char keepBits) {
    // The local buffer lets the two chunks overlap, which copyMasks does not allow. Its bytes are
    // already masked, hence 0xFF below.
    char bytes[KernelChunk];
    for (size_t i = 0; i < KernelChunk; ++i) bytes[i] = static_cast<char>(from[i] & keepBits);
    std::memcpy(to, bytes, KernelChunk);
    return spaceMasks(bytes, 0xFF);
  }

  template <bool Blanks>
  static JustifyMasks justifyMasks(const char* at, unsigned char mark, unsigned char keepBits) {
    JustifyMasks masks;
    masks.line = lineMasks<Blanks>(at, mark, keepBits);
    for (size_t i = 0; i < KernelChunk; ++i) {
      const unsigned char b = static_cast<unsigned char>(at[i]) & keepBits;
      masks.spaces |= uint64_t{b == ' '} << i;
      masks.blanks |= uint64_t{b <= ' '} << i;
      masks.sentenceEnds |= uint64_t{b == '.' || b == '!' || b == '?'} << i;
    }
    return masks;
  }

  static size_t compact(char* to, const char* from, uint64_t keep, unsigned char keepBits) {
    size_t count = 0;
    for (size_t i = 0; i < KernelChunk; ++i) {
      // Every byte is written, but count moves on only past a kept one, so the next overwrites a
      // dropped one. With keep 0b101, byte 2 replaces byte 1 and count ends at 2.
      to[count] = static_cast<char>(from[i] & keepBits);
      count += (keep >> i) & 1;
    }
    return count;
  }

  static const char* findLineByte(const char* begin, const char* end, LineMarks marks) {
    return findLineByteBytewise(begin, end, marks);
  }

  static void copy64(char* to, const char* from) {
    char bytes[KernelChunk];
    std::memcpy(bytes, from, KernelChunk);
    std::memcpy(to, bytes, KernelChunk);
  }

  static void copyLine(char* to, const char* from, size_t count) {
    copy64(to, from);
    // Whole steps may run up to 31 bytes past count: 70 bytes copy as 96.
    for (size_t i = KernelChunk; i < count; i += 32) {
      char step[32];
      std::memcpy(step, from + i, 32);
      std::memcpy(to + i, step, 32);
    }
  }
};

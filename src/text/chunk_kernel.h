#pragma once
// The operations the bulk sweeps need on a 64-byte chunk, one bit a byte (bit i for
// byte i). Each kernel provides them at one level, as static members:
//
//   static constexpr SimdLevel Level;
//   template <bool Blanks> ChunkMasks lineMasks(const char* at, unsigned char mark,
//                                               unsigned char keepBits);
//       CR (each byte masked by keepBits: with the high bit cleared 141 is a CR too),
//       LF, the careful bytes (NUL, 26 and mark; mark 0 when 138 is text), the NULs alone,
//       and the bytes a trailing trim takes (spaces, or with Blanks every byte 0 to 32,
//       masked).
//   template <bool Blanks> ChunkMasks copyMasks(char* to, const char* from, unsigned char mark);
//       copies 64 bytes and gives lineMasks of them (bit 7 kept), from one read.
//   SpaceMasks spaceMasks(const char* at, unsigned char keepBits);
//       spaces and blanks of the bytes with bit 7 masked by keepBits.
//   SpaceMasks copyMasked(char* to, const char* from, unsigned char keepBits);
//       copies 64 bytes, bit 7 masked, every load before any store (to may lie below
//       from and overlap it), and gives the masks of what it copied.
//   const char* findLineByte(const char* begin, const char* end, LineMarks marks);
//       the first byte of [begin, end) the reader must look at (isLineByte), or end.
//   void copy64(char* to, const char* from);
//   void copyLine(char* to, const char* from, size_t count);
//       64 bytes, then 32 a step until count is covered: both sides need the room.
//   template <bool Blanks> JustifyMasks justifyMasks(const char* at, unsigned char mark,
//                                                   unsigned char keepBits);
//       lineMasks, and the spaces, blanks and sentence ends of the bytes with bit 7
//       masked by keepBits, from one read of the chunk.
//   size_t compact(char* to, const char* from, uint64_t keep, unsigned char keepBits);
//       stores the bytes of the chunk whose bits are set in keep, in order and bit 7
//       masked, at to; gives how many. Up to 64 bytes at to may be written.
//
// A sweep is written once, as a template over the kernel, so that each level gets the
// kernel inlined; the AVX2 and AVX-512 sweeps are instantiated in functions built for
// their targets.

#include <cstddef>
#include <cstdint>

#include "text/simd_level.h"

struct ChunkMasks {
  uint64_t cr = 0;
  uint64_t lf = 0;
  uint64_t careful = 0;
  uint64_t trimmed = 0;
  uint64_t nul = 0;  // the NULs among the careful bytes
};

struct SpaceMasks {
  uint64_t spaces = 0;
  uint64_t blanks = 0;
};

// For un-justify: the line masks of the raw bytes, and what the rule reads of the bytes
// with bit 7 masked.
struct JustifyMasks {
  ChunkMasks line;
  uint64_t spaces = 0;
  uint64_t blanks = 0;
  uint64_t sentenceEnds = 0;  // ".", "!" and "?"
};

constexpr size_t KernelChunk = 64;

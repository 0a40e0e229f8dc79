#pragma once
// The chunk kernel a whole chunk a step, for processors with AVX-512 (the byte
// instructions, BW, and the byte compress of VBMI2): every comparison gives the
// chunk's 64-bit mask at once, and compact is one compress. Its members, and the sweeps
// that inline them, are built for that target only; the level choice calls them on
// such a processor alone.

#include "text/byte_scan.h"
#include "text/chunk_kernel.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define LINESWEEP_HAS_AVX512_KERNEL 1
#define LINESWEEP_AVX512_TARGET \
  __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt")))
#define LINESWEEP_AVX512_INLINE LINESWEEP_AVX512_TARGET inline
#include <immintrin.h>

#include <bit>

struct Avx512Kernel {
  static constexpr SimdLevel Level = SimdLevel::Avx512;

  LINESWEEP_AVX512_INLINE static __m512i load(const char* at) { return _mm512_loadu_si512(at); }
  LINESWEEP_AVX512_INLINE static __m512i masked(__m512i v, unsigned char keepBits) {
    return _mm512_and_si512(v, _mm512_set1_epi8(static_cast<char>(keepBits)));
  }
  LINESWEEP_AVX512_INLINE static uint64_t equal(__m512i v, unsigned char byte) {
    return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(byte)));
  }
  LINESWEEP_AVX512_INLINE static uint64_t blanks(__m512i v) {
    return _mm512_cmple_epu8_mask(v, _mm512_set1_epi8(32));
  }

  // LF and the careful bytes are looked for in the raw bytes, CR and the trim in the
  // bytes with keepBits applied.
  template <bool Blanks>
  LINESWEEP_AVX512_INLINE static ChunkMasks masksFrom(__m512i raw, __m512i kept,
                                                      unsigned char mark) {
    ChunkMasks masks;
    masks.cr = equal(kept, 13);
    masks.lf = equal(raw, 10);
    masks.nul = equal(raw, 0);
    masks.careful = masks.nul | equal(raw, 26) | equal(raw, mark);
    masks.trimmed = Blanks ? blanks(kept) : equal(kept, 32);
    return masks;
  }

  template <bool Blanks>
  LINESWEEP_AVX512_INLINE static ChunkMasks lineMasks(const char* at, unsigned char mark,
                                                      unsigned char keepBits) {
    const __m512i raw = load(at);
    return masksFrom<Blanks>(raw, masked(raw, keepBits), mark);
  }

  template <bool Blanks>
  LINESWEEP_AVX512_INLINE static ChunkMasks copyMasks(char* to, const char* from,
                                                      unsigned char mark) {
    const __m512i raw = load(from);
    _mm512_storeu_si512(to, raw);
    return masksFrom<Blanks>(raw, raw, mark);
  }

  LINESWEEP_AVX512_INLINE static SpaceMasks masksOf(__m512i kept) {
    return SpaceMasks{equal(kept, 32), blanks(kept)};
  }

  LINESWEEP_AVX512_INLINE static SpaceMasks spaceMasks(const char* at, unsigned char keepBits) {
    return masksOf(masked(load(at), keepBits));
  }

  // One load, then one store: to may lie below from and overlap it.
  LINESWEEP_AVX512_INLINE static SpaceMasks copyMasked(char* to, const char* from,
                                                       unsigned char keepBits) {
    const __m512i kept = masked(load(from), keepBits);
    _mm512_storeu_si512(to, kept);
    return masksOf(kept);
  }

  template <bool Blanks>
  LINESWEEP_AVX512_INLINE static JustifyMasks justifyMasks(const char* at, unsigned char mark,
                                                           unsigned char keepBits) {
    const __m512i raw = load(at);
    const __m512i kept = masked(raw, keepBits);
    JustifyMasks masks;
    masks.line = masksFrom<Blanks>(raw, kept, mark);
    masks.spaces = equal(kept, 32);
    masks.blanks = blanks(kept);
    masks.sentenceEnds = equal(kept, '.') | equal(kept, '!') | equal(kept, '?');
    return masks;
  }

  // The kept bytes packed in a register, then stored whole (the compress straight to
  // memory is slow on some processors).
  LINESWEEP_AVX512_INLINE static size_t compact(char* to, const char* from, uint64_t keep,
                                                unsigned char keepBits) {
    const __m512i packed = _mm512_maskz_compress_epi8(keep, masked(load(from), keepBits));
    _mm512_storeu_si512(to, packed);
    return static_cast<size_t>(std::popcount(keep));
  }

  LINESWEEP_AVX512_INLINE static uint64_t lineBytes(__m512i v, LineMarks marks) {
    return equal(v, 13) | equal(v, 10) | equal(v, 0) | equal(v, 26) | equal(v, marks.cr) |
           equal(v, marks.crlf);
  }

  // The first byte the reader must look at, 64 bytes a step; the last part through a
  // masked load, which reads nothing past end.
  LINESWEEP_AVX512_INLINE static const char* findLineByte(const char* begin, const char* end,
                                                          LineMarks marks) {
    while (end - begin >= 64) {
      const uint64_t hits = lineBytes(load(begin), marks);
      if (hits != 0) return begin + std::countr_zero(hits);
      begin += 64;
    }
    if (begin == end) return end;
    const uint64_t inside = (uint64_t{1} << (end - begin)) - 1;
    const uint64_t hits = lineBytes(_mm512_maskz_loadu_epi8(inside, begin), marks) & inside;
    return hits != 0 ? begin + std::countr_zero(hits) : end;
  }

  LINESWEEP_AVX512_INLINE static void copy64(char* to, const char* from) {
    _mm512_storeu_si512(to, load(from));
  }

  // 64 bytes, then whole chunks, then the rest through a masked store: never more than
  // the first 64 bytes or count, whichever is more.
  LINESWEEP_AVX512_INLINE static void copyLine(char* to, const char* from, size_t count) {
    copy64(to, from);
    size_t i = KernelChunk;
    for (; i + KernelChunk <= count; i += KernelChunk) copy64(to + i, from + i);
    if (i < count) {
      const uint64_t rest = (uint64_t{1} << (count - i)) - 1;
      _mm512_mask_storeu_epi8(to + i, rest, _mm512_maskz_loadu_epi8(rest, from + i));
    }
  }
};
#endif

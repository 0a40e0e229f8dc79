#pragma once
// The chunk kernel 16 bytes a step (SSE2, in every x86-64 processor).

#include <bit>
#include <cstring>

#include "text/byte_scan.h"
#include "text/chunk_kernel.h"

#if defined(__SSE2__)
#define LINESWEEP_HAS_SSE2_KERNEL 1
#include <emmintrin.h>

struct Sse2Kernel {
  static constexpr SimdLevel Level = SimdLevel::Sse2;

  // One 64-bit mask from the byte masks of a chunk's four 16-byte parts.
  [[gnu::always_inline]] static uint64_t join(__m128i a, __m128i b, __m128i c, __m128i d) {
    const uint64_t low = static_cast<unsigned>(_mm_movemask_epi8(a)) |
                         (static_cast<unsigned>(_mm_movemask_epi8(b)) << 16);
    const uint64_t high = static_cast<unsigned>(_mm_movemask_epi8(c)) |
                          (static_cast<unsigned>(_mm_movemask_epi8(d)) << 16);
    return low | (high << 32);
  }

  // Unsigned v <= 32 exactly when min(v, 32) == v.
  [[gnu::always_inline]] static __m128i blanks(__m128i v) {
    return _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(32)), v);
  }
  [[gnu::always_inline]] static __m128i spaces(__m128i v) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(32));
  }

  [[gnu::always_inline]] static __m128i careful(__m128i v, __m128i mark) {
    return _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()), _mm_cmpeq_epi8(v, _mm_set1_epi8(26))),
        _mm_cmpeq_epi8(v, mark));
  }

  // A chunk's line masks from its raw parts (v) and its parts with keepBits applied (k):
  // LF and the careful bytes are looked for in the raw bytes, CR and blanks in the kept ones.
  template <bool Blanks>
  [[gnu::always_inline]] static ChunkMasks masksFrom(__m128i v0, __m128i v1, __m128i v2, __m128i v3,
                                                     __m128i k0, __m128i k1, __m128i k2, __m128i k3,
                                                     unsigned char mark) {
    const __m128i cr = _mm_set1_epi8(13), lf = _mm_set1_epi8(10);
    const __m128i marks = _mm_set1_epi8(static_cast<char>(mark));
    ChunkMasks masks;
    masks.cr = join(_mm_cmpeq_epi8(k0, cr), _mm_cmpeq_epi8(k1, cr), _mm_cmpeq_epi8(k2, cr),
                    _mm_cmpeq_epi8(k3, cr));
    masks.lf = join(_mm_cmpeq_epi8(v0, lf), _mm_cmpeq_epi8(v1, lf), _mm_cmpeq_epi8(v2, lf),
                    _mm_cmpeq_epi8(v3, lf));
    masks.careful =
        join(careful(v0, marks), careful(v1, marks), careful(v2, marks), careful(v3, marks));
    const __m128i zero = _mm_setzero_si128();
    masks.nul = join(_mm_cmpeq_epi8(v0, zero), _mm_cmpeq_epi8(v1, zero), _mm_cmpeq_epi8(v2, zero),
                     _mm_cmpeq_epi8(v3, zero));
    masks.trimmed = Blanks ? join(blanks(k0), blanks(k1), blanks(k2), blanks(k3))
                           : join(spaces(k0), spaces(k1), spaces(k2), spaces(k3));
    return masks;
  }

  template <bool Blanks>
  [[gnu::always_inline]] static ChunkMasks lineMasks(const char* at, unsigned char mark,
                                                     unsigned char keepBits) {
    const __m128i* from = reinterpret_cast<const __m128i*>(at);
    const __m128i v0 = _mm_loadu_si128(from), v1 = _mm_loadu_si128(from + 1);
    const __m128i v2 = _mm_loadu_si128(from + 2), v3 = _mm_loadu_si128(from + 3);
    const __m128i keep = _mm_set1_epi8(static_cast<char>(keepBits));
    const __m128i k0 = _mm_and_si128(v0, keep), k1 = _mm_and_si128(v1, keep);
    const __m128i k2 = _mm_and_si128(v2, keep), k3 = _mm_and_si128(v3, keep);
    return masksFrom<Blanks>(v0, v1, v2, v3, k0, k1, k2, k3, mark);
  }

  // Copies the chunk to `to` and gives its line masks (bit 7 kept), from one load.
  template <bool Blanks>
  [[gnu::always_inline]] static ChunkMasks copyMasks(char* to, const char* from,
                                                     unsigned char mark) {
    const __m128i* in = reinterpret_cast<const __m128i*>(from);
    const __m128i v0 = _mm_loadu_si128(in), v1 = _mm_loadu_si128(in + 1);
    const __m128i v2 = _mm_loadu_si128(in + 2), v3 = _mm_loadu_si128(in + 3);
    __m128i* out = reinterpret_cast<__m128i*>(to);
    _mm_storeu_si128(out, v0);
    _mm_storeu_si128(out + 1, v1);
    _mm_storeu_si128(out + 2, v2);
    _mm_storeu_si128(out + 3, v3);
    return masksFrom<Blanks>(v0, v1, v2, v3, v0, v1, v2, v3, mark);
  }

  [[gnu::always_inline]] static SpaceMasks masksOf(__m128i a, __m128i b, __m128i c, __m128i d) {
    return SpaceMasks{join(spaces(a), spaces(b), spaces(c), spaces(d)),
                      join(blanks(a), blanks(b), blanks(c), blanks(d))};
  }

  // A chunk's four parts, loaded with keepBits applied to every byte.
  struct Kept {
    __m128i a, b, c, d;
  };
  [[gnu::always_inline]] static Kept kept(const char* at, unsigned char keepBits) {
    const __m128i keep = _mm_set1_epi8(static_cast<char>(keepBits));
    const __m128i* from = reinterpret_cast<const __m128i*>(at);
    return Kept{_mm_and_si128(_mm_loadu_si128(from), keep),
                _mm_and_si128(_mm_loadu_si128(from + 1), keep),
                _mm_and_si128(_mm_loadu_si128(from + 2), keep),
                _mm_and_si128(_mm_loadu_si128(from + 3), keep)};
  }

  [[gnu::always_inline]] static SpaceMasks spaceMasks(const char* at, unsigned char keepBits) {
    const Kept v = kept(at, keepBits);
    return masksOf(v.a, v.b, v.c, v.d);
  }

  [[gnu::always_inline]] static SpaceMasks copyMasked(char* to, const char* from,
                                                      unsigned char keepBits) {
    const Kept v = kept(from, keepBits);
    __m128i* out = reinterpret_cast<__m128i*>(to);
    _mm_storeu_si128(out, v.a);
    _mm_storeu_si128(out + 1, v.b);
    _mm_storeu_si128(out + 2, v.c);
    _mm_storeu_si128(out + 3, v.d);
    return masksOf(v.a, v.b, v.c, v.d);
  }

  [[gnu::always_inline]] static __m128i sentenceEnds(__m128i v) {
    return _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')), _mm_cmpeq_epi8(v, _mm_set1_epi8('!'))),
        _mm_cmpeq_epi8(v, _mm_set1_epi8('?')));
  }

  template <bool Blanks>
  [[gnu::always_inline]] static JustifyMasks justifyMasks(const char* at, unsigned char mark,
                                                          unsigned char keepBits) {
    JustifyMasks masks;
    masks.line = lineMasks<Blanks>(at, mark, keepBits);
    const Kept v = kept(at, keepBits);
    const SpaceMasks space = masksOf(v.a, v.b, v.c, v.d);
    masks.spaces = space.spaces;
    masks.blanks = space.blanks;
    masks.sentenceEnds =
        join(sentenceEnds(v.a), sentenceEnds(v.b), sentenceEnds(v.c), sentenceEnds(v.d));
    return masks;
  }

  // Eight bytes a step: a step that keeps them all is one store, any other goes byte
  // by byte (SSE2 has no byte shuffle).
  [[gnu::always_inline]] static size_t compact(char* to, const char* from, uint64_t keep,
                                               unsigned char keepBits) {
    const uint64_t bits = 0x0101010101010101ULL * keepBits;
    size_t count = 0;
    for (size_t group = 0; group < KernelChunk; group += 8) {
      const unsigned kept = static_cast<unsigned>(keep >> group) & 0xFF;
      uint64_t word;
      std::memcpy(&word, from + group, 8);
      word &= bits;
      if (kept == 0xFF) {
        std::memcpy(to + count, &word, 8);
        count += 8;
        continue;
      }
      for (size_t i = 0; i < 8; ++i) {
        to[count] = static_cast<char>(word >> (8 * i));
        count += (kept >> i) & 1;
      }
    }
    return count;
  }

  // The first byte the reader must look at, 16 bytes a step.
  static const char* findLineByte(const char* begin, const char* end, LineMarks marks) {
    const __m128i cr = _mm_set1_epi8(13), lf = _mm_set1_epi8(10), sub = _mm_set1_epi8(26);
    const __m128i markCr = _mm_set1_epi8(static_cast<char>(marks.cr));
    const __m128i markPair = _mm_set1_epi8(static_cast<char>(marks.crlf));
    while (end - begin >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
      const __m128i hits = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()), _mm_cmpeq_epi8(v, sub)),
                       _mm_or_si128(_mm_cmpeq_epi8(v, markCr), _mm_cmpeq_epi8(v, markPair))));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      if (mask != 0) return begin + std::countr_zero(mask);
      begin += 16;
    }
    return findLineByteBytewise(begin, end, marks);
  }

  [[gnu::always_inline]] static void copy64(char* to, const char* from) {
    const __m128i* in = reinterpret_cast<const __m128i*>(from);
    const __m128i a = _mm_loadu_si128(in), b = _mm_loadu_si128(in + 1);
    const __m128i c = _mm_loadu_si128(in + 2), d = _mm_loadu_si128(in + 3);
    __m128i* out = reinterpret_cast<__m128i*>(to);
    _mm_storeu_si128(out, a);
    _mm_storeu_si128(out + 1, b);
    _mm_storeu_si128(out + 2, c);
    _mm_storeu_si128(out + 3, d);
  }

  [[gnu::always_inline]] static void copyLine(char* to, const char* from, size_t count) {
    copy64(to, from);
    for (size_t i = KernelChunk; i < count; i += 32) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 16), b);
    }
  }
};
#endif

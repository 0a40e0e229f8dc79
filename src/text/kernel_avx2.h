#pragma once
// The chunk kernel 32 bytes a step, for processors with AVX2 (and the BMI bit
// instructions that come with it). Its members, and the sweeps that inline them, are
// built for that target only; the level choice calls them on such a processor alone.

#include "text/byte_scan.h"
#include "text/chunk_kernel.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define LINESWEEP_HAS_AVX2_KERNEL 1
#define LINESWEEP_AVX2_TARGET __attribute__((target("avx2,bmi,bmi2,popcnt")))
// (Not always_inline: the templates that call them are not built for the target until
// they are inlined into a function that is.)
#define LINESWEEP_AVX2_INLINE LINESWEEP_AVX2_TARGET inline
#include <immintrin.h>

#include <array>
#include <bit>

// For each 8-bit keep mask, the byte shuffle that packs the kept bytes of eight to the
// front.
constexpr std::array<uint64_t, 256> packShuffles() {
  std::array<uint64_t, 256> table{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    uint64_t shuffle = 0;
    unsigned out = 0;
    for (unsigned i = 0; i < 8; ++i)
      if ((mask >> i) & 1) shuffle |= uint64_t{i} << (8 * out++);
    table[mask] = shuffle;
  }
  return table;
}
inline constexpr std::array<uint64_t, 256> PackShuffles = packShuffles();

struct Avx2Kernel {
  static constexpr SimdLevel Level = SimdLevel::Avx2;

  LINESWEEP_AVX2_INLINE static uint64_t join(__m256i low, __m256i high) {
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(low))) |
           (static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32);
  }

  // Unsigned v <= 32 exactly when min(v, 32) == v.
  LINESWEEP_AVX2_INLINE static __m256i blanks(__m256i v) {
    return _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(32)), v);
  }
  LINESWEEP_AVX2_INLINE static __m256i spaces(__m256i v) {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(32));
  }
  LINESWEEP_AVX2_INLINE static __m256i careful(__m256i v, __m256i mark) {
    return _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()),
                                           _mm256_cmpeq_epi8(v, _mm256_set1_epi8(26))),
                           _mm256_cmpeq_epi8(v, mark));
  }

  // A chunk's line masks from its raw halves and its halves with keepBits applied:
  // LF and the careful bytes are looked for in the raw bytes, CR and blanks in the kept ones.
  template <bool Blanks>
  LINESWEEP_AVX2_INLINE static ChunkMasks masksFrom(__m256i low, __m256i high, __m256i keptLow,
                                                    __m256i keptHigh, unsigned char mark) {
    const __m256i cr = _mm256_set1_epi8(13), lf = _mm256_set1_epi8(10);
    const __m256i marks = _mm256_set1_epi8(static_cast<char>(mark));
    ChunkMasks masks;
    masks.cr = join(_mm256_cmpeq_epi8(keptLow, cr), _mm256_cmpeq_epi8(keptHigh, cr));
    masks.lf = join(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(high, lf));
    masks.careful = join(careful(low, marks), careful(high, marks));
    const __m256i zero = _mm256_setzero_si256();
    masks.nul = join(_mm256_cmpeq_epi8(low, zero), _mm256_cmpeq_epi8(high, zero));
    masks.trimmed =
        Blanks ? join(blanks(keptLow), blanks(keptHigh)) : join(spaces(keptLow), spaces(keptHigh));
    return masks;
  }

  template <bool Blanks>
  LINESWEEP_AVX2_INLINE static ChunkMasks lineMasks(const char* at, unsigned char mark,
                                                    unsigned char keepBits) {
    const __m256i* from = reinterpret_cast<const __m256i*>(at);
    const __m256i low = _mm256_loadu_si256(from), high = _mm256_loadu_si256(from + 1);
    const __m256i keep = _mm256_set1_epi8(static_cast<char>(keepBits));
    const __m256i keptLow = _mm256_and_si256(low, keep), keptHigh = _mm256_and_si256(high, keep);
    return masksFrom<Blanks>(low, high, keptLow, keptHigh, mark);
  }

  // Copies the chunk to `to` and gives its line masks (bit 7 kept), from one load.
  template <bool Blanks>
  LINESWEEP_AVX2_INLINE static ChunkMasks copyMasks(char* to, const char* from,
                                                    unsigned char mark) {
    const __m256i* in = reinterpret_cast<const __m256i*>(from);
    const __m256i low = _mm256_loadu_si256(in), high = _mm256_loadu_si256(in + 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to) + 1, high);
    return masksFrom<Blanks>(low, high, low, high, mark);
  }

  LINESWEEP_AVX2_INLINE static SpaceMasks masksOf(__m256i low, __m256i high) {
    return SpaceMasks{join(spaces(low), spaces(high)), join(blanks(low), blanks(high))};
  }

  // A chunk's two halves, loaded with keepBits applied to every byte.
  struct Kept {
    __m256i low, high;
  };
  LINESWEEP_AVX2_INLINE static Kept kept(const char* at, unsigned char keepBits) {
    const __m256i keep = _mm256_set1_epi8(static_cast<char>(keepBits));
    const __m256i* from = reinterpret_cast<const __m256i*>(at);
    return Kept{_mm256_and_si256(_mm256_loadu_si256(from), keep),
                _mm256_and_si256(_mm256_loadu_si256(from + 1), keep)};
  }

  LINESWEEP_AVX2_INLINE static SpaceMasks spaceMasks(const char* at, unsigned char keepBits) {
    const Kept v = kept(at, keepBits);
    return masksOf(v.low, v.high);
  }

  LINESWEEP_AVX2_INLINE static SpaceMasks copyMasked(char* to, const char* from,
                                                     unsigned char keepBits) {
    const Kept v = kept(from, keepBits);
    __m256i* out = reinterpret_cast<__m256i*>(to);
    _mm256_storeu_si256(out, v.low);
    _mm256_storeu_si256(out + 1, v.high);
    return masksOf(v.low, v.high);
  }

  LINESWEEP_AVX2_INLINE static __m256i sentenceEnds(__m256i v) {
    return _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('.')),
                                           _mm256_cmpeq_epi8(v, _mm256_set1_epi8('!'))),
                           _mm256_cmpeq_epi8(v, _mm256_set1_epi8('?')));
  }

  template <bool Blanks>
  LINESWEEP_AVX2_INLINE static JustifyMasks justifyMasks(const char* at, unsigned char mark,
                                                         unsigned char keepBits) {
    JustifyMasks masks;
    masks.line = lineMasks<Blanks>(at, mark, keepBits);
    const Kept v = kept(at, keepBits);
    const SpaceMasks space = masksOf(v.low, v.high);
    masks.spaces = space.spaces;
    masks.blanks = space.blanks;
    masks.sentenceEnds = join(sentenceEnds(v.low), sentenceEnds(v.high));
    return masks;
  }

  // Sixteen bytes a step, each half packed by its shuffle and stored where the one
  // before ends.
  LINESWEEP_AVX2_INLINE static size_t compact(char* to, const char* from, uint64_t keep,
                                              unsigned char keepBits) {
    const __m128i bits = _mm_set1_epi8(static_cast<char>(keepBits));
    size_t count = 0;
    for (size_t step = 0; step < KernelChunk; step += 16) {
      const unsigned low = static_cast<unsigned>(keep >> step) & 0xFF;
      const unsigned high = static_cast<unsigned>(keep >> (step + 8)) & 0xFF;
      const __m128i v =
          _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + step)), bits);
      const __m128i shuffle =
          _mm_set_epi64x(static_cast<long long>(PackShuffles[high] + 0x0808080808080808ULL),
                         static_cast<long long>(PackShuffles[low]));
      const __m128i packed = _mm_shuffle_epi8(v, shuffle);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to + count), packed);
      count += static_cast<size_t>(std::popcount(low));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to + count), _mm_unpackhi_epi64(packed, packed));
      count += static_cast<size_t>(std::popcount(high));
    }
    return count;
  }

  // The first byte the reader must look at, 32 bytes a step.
  LINESWEEP_AVX2_INLINE static const char* findLineByte(const char* begin, const char* end,
                                                        LineMarks marks) {
    const __m256i cr = _mm256_set1_epi8(13), lf = _mm256_set1_epi8(10), sub = _mm256_set1_epi8(26);
    const __m256i markCr = _mm256_set1_epi8(static_cast<char>(marks.cr));
    const __m256i markPair = _mm256_set1_epi8(static_cast<char>(marks.crlf));
    while (end - begin >= 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin));
      const __m256i hits = _mm256_or_si256(
          _mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(v, lf)),
          _mm256_or_si256(
              _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()),
                              _mm256_cmpeq_epi8(v, sub)),
              _mm256_or_si256(_mm256_cmpeq_epi8(v, markCr), _mm256_cmpeq_epi8(v, markPair))));
      const uint32_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(hits));
      if (mask != 0) return begin + std::countr_zero(mask);
      begin += 32;
    }
    return findLineByteBytewise(begin, end, marks);
  }

  LINESWEEP_AVX2_INLINE static void copy64(char* to, const char* from) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), b);
  }

  LINESWEEP_AVX2_INLINE static void copyLine(char* to, const char* from, size_t count) {
    copy64(to, from);
    for (size_t i = KernelChunk; i < count; i += 32)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)));
  }
};
#endif

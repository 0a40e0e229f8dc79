#pragma once
// The chunk kernel's primitives 32 bytes a vector, for processors with AVX2 (and the
// BMI bit instructions that come with it). They, and the sweeps that inline them, are
// built for that target only; the level choice calls them on such a processor alone.

#include "text/chunk_kernel.h"
#include "text/level_list.h"

// What the kernel's instructions need of the processor: its primitives, and every
// function that inlines them, are built for it.
#define LINESWEEP_AVX2_FEATURES "avx2,bmi,bmi2,popcnt"

#if defined(LINESWEEP_WIDE_LEVELS)
// (Not always_inline: the templates that call them are not built for the target until
// they are inlined into a function that is.)
#define LINESWEEP_AVX2_INLINE LINESWEEP_TARGET(LINESWEEP_AVX2_FEATURES) inline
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

struct Avx2Lanes {
  static constexpr size_t Width = 32;
  // A destructor of its own has a record passed by reference whatever the target, so
  // that a call the compiler leaves out of line still agrees on where the vector is.
  struct Vec {
    __m256i v;
    ~Vec() {}  // not defaulted: see above
  };
  struct Bits {
    __m256i v;
    ~Bits() {}  // not defaulted: as Vec
  };

  LINESWEEP_AVX2_INLINE static Vec load(const char* at) {
    return Vec{_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at))};
  }
  LINESWEEP_AVX2_INLINE static void store(char* to, Vec v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), v.v);
  }
  LINESWEEP_AVX2_INLINE static Vec keep(Vec v, unsigned char bits) {
    return Vec{_mm256_and_si256(v.v, _mm256_set1_epi8(static_cast<char>(bits)))};
  }
  LINESWEEP_AVX2_INLINE static Bits equal(Vec v, unsigned char byte) {
    return Bits{_mm256_cmpeq_epi8(v.v, _mm256_set1_epi8(static_cast<char>(byte)))};
  }
  // Unsigned v <= byte exactly when min(v, byte) == v.
  LINESWEEP_AVX2_INLINE static Bits atMost(Vec v, unsigned char byte) {
    return Bits{
        _mm256_cmpeq_epi8(_mm256_min_epu8(v.v, _mm256_set1_epi8(static_cast<char>(byte))), v.v)};
  }
  LINESWEEP_AVX2_INLINE static Bits either(Bits a, Bits b) {
    return Bits{_mm256_or_si256(a.v, b.v)};
  }
  LINESWEEP_AVX2_INLINE static uint64_t mask(Bits bits) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(bits.v));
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
};

using Avx2Kernel = ChunkKernel<Avx2Lanes>;
#else
using Avx2Kernel = AbsentKernel;
#endif

#pragma once
// The chunk kernel's primitives a whole chunk a vector, for processors with AVX-512
// (the byte instructions, BW, and the byte compress of VBMI2): every comparison gives
// the chunk's 64-bit mask at once, and compact is one compress. They, and the sweeps
// that inline them, are built for that target only; the level choice calls them on
// such a processor alone.

#include "text/chunk_kernel.h"
#include "text/level_list.h"

// What the kernel's instructions need of the processor: its primitives, and every
// function that inlines them, are built for it.
#define LINESWEEP_AVX512_FEATURES "avx2,avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt"

#if defined(LINESWEEP_WIDE_LEVELS)
#define LINESWEEP_AVX512_INLINE LINESWEEP_TARGET(LINESWEEP_AVX512_FEATURES) inline
#include <immintrin.h>

#include <bit>

struct Avx512Lanes {
  static constexpr size_t Width = 64;
  static constexpr bool PacksAtOnce = true;
  // A destructor of its own has a record passed by reference whatever the target, so
  // that a call the compiler leaves out of line still agrees on where the vector is.
  struct Vec {
    __m512i v;
    ~Vec() {}  // not defaulted: see above
  };
  using Bits = uint64_t;

  LINESWEEP_AVX512_INLINE static Vec load(const char* at) { return Vec{_mm512_loadu_si512(at)}; }
  LINESWEEP_AVX512_INLINE static void store(char* to, Vec v) { _mm512_storeu_si512(to, v.v); }
  LINESWEEP_AVX512_INLINE static Vec loadFirst(const char* at, size_t count) {
    return Vec{_mm512_maskz_loadu_epi8((uint64_t{1} << count) - 1, at)};
  }
  LINESWEEP_AVX512_INLINE static void storeFirst(char* to, Vec v, size_t count) {
    _mm512_mask_storeu_epi8(to, (uint64_t{1} << count) - 1, v.v);
  }
  LINESWEEP_AVX512_INLINE static Vec keep(Vec v, unsigned char bits) {
    return Vec{_mm512_and_si512(v.v, _mm512_set1_epi8(static_cast<char>(bits)))};
  }
  LINESWEEP_AVX512_INLINE static Bits equal(Vec v, unsigned char byte) {
    return _mm512_cmpeq_epi8_mask(v.v, _mm512_set1_epi8(static_cast<char>(byte)));
  }
  LINESWEEP_AVX512_INLINE static Bits atMost(Vec v, unsigned char byte) {
    return _mm512_cmple_epu8_mask(v.v, _mm512_set1_epi8(static_cast<char>(byte)));
  }
  LINESWEEP_AVX512_INLINE static Bits either(Bits a, Bits b) { return a | b; }
  LINESWEEP_AVX512_INLINE static uint64_t mask(Bits bits) { return bits; }
  LINESWEEP_AVX512_INLINE static uint64_t extractBits(uint64_t bits, uint64_t mask) {
    return _pext_u64(bits, mask);
  }
  LINESWEEP_AVX512_INLINE static uint64_t depositBits(uint64_t bits, uint64_t mask) {
    return _pdep_u64(bits, mask);
  }

  // The kept bytes packed in a register, then stored whole (the compress straight to
  // memory is slow on some processors).
  LINESWEEP_AVX512_INLINE static size_t compact(char* to, const char* from, uint64_t keep,
                                                unsigned char keepBits) {
    const __m512i packed =
        _mm512_maskz_compress_epi8(keep, Avx512Lanes::keep(load(from), keepBits).v);
    _mm512_storeu_si512(to, packed);
    return static_cast<size_t>(std::popcount(keep));
  }
};

using Avx512Kernel = ChunkKernel<Avx512Lanes>;
#else
using Avx512Kernel = AbsentKernel;
#endif

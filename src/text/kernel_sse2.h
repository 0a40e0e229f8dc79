#pragma once
// The chunk kernel's primitives 16 bytes a vector (SSE2, in every x86-64 processor).

#include <cstring>

#include "text/chunk_kernel.h"

#if defined(__SSE2__)
#include <emmintrin.h>

struct Sse2Lanes {
  static constexpr size_t Width = 16;
  struct Vec {
    __m128i v;
  };
  struct Bits {
    __m128i v;
  };

  [[gnu::always_inline]] static Vec load(const char* at) {
    return Vec{_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))};
  }
  [[gnu::always_inline]] static void store(char* to, Vec v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v.v);
  }
  [[gnu::always_inline]] static Vec keep(Vec v, unsigned char bits) {
    return Vec{_mm_and_si128(v.v, _mm_set1_epi8(static_cast<char>(bits)))};
  }
  [[gnu::always_inline]] static Bits equal(Vec v, unsigned char byte) {
    return Bits{_mm_cmpeq_epi8(v.v, _mm_set1_epi8(static_cast<char>(byte)))};
  }
  // Unsigned v <= byte exactly when min(v, byte) == v.
  [[gnu::always_inline]] static Bits atMost(Vec v, unsigned char byte) {
    return Bits{_mm_cmpeq_epi8(_mm_min_epu8(v.v, _mm_set1_epi8(static_cast<char>(byte))), v.v)};
  }
  [[gnu::always_inline]] static Bits either(Bits a, Bits b) { return Bits{_mm_or_si128(a.v, b.v)}; }
  [[gnu::always_inline]] static uint64_t mask(Bits bits) {
    return static_cast<unsigned>(_mm_movemask_epi8(bits.v));
  }

  // Eight bytes a step: a step that keeps them all is one store, any other goes byte
  // by byte (SSE2 has no byte shuffle).
  [[gnu::always_inline]] static size_t compact(char* to, const char* from, uint64_t keep,
                                               unsigned char keepBits) {
    // Repeats keepBits in all eight bytes, 0x7F giving 0x7F7F7F7F7F7F7F7F, so one AND masks a
    // whole group.
    const uint64_t bits = 0x0101010101010101ULL * keepBits;
    size_t count = 0;
    for (size_t group = 0; group < KernelChunk; group += 8) {
      const unsigned kept = static_cast<unsigned>(keep >> group) & 0xFF;
      uint64_t word;
      // The group is read in full before anything is written. As count never exceeds group,
      // packing a chunk onto itself or to a lower address does not spoil bytes still to be read.
      std::memcpy(&word, from + group, 8);
      word &= bits;
      if (kept == 0xFF) {
        std::memcpy(to + count, &word, 8);
        count += 8;
        continue;
      }
      for (size_t i = 0; i < 8; ++i) {
        // Byte i of the text is bits 8i to 8i + 7 of the word, as x86 is little-endian. The write
        // is unconditional and only a kept byte advances count, so there is no branch per byte:
        // with kept 0xFD, byte 1 is overwritten by byte 2 and count grows by 7.
        to[count] = static_cast<char>(word >> (8 * i));
        count += (kept >> i) & 1;
      }
    }
    return count;
  }
};

using Sse2Kernel = ChunkKernel<Sse2Lanes>;
#else
using Sse2Kernel = AbsentKernel;
#endif

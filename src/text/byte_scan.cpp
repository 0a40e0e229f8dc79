/*
 * Finds the first byte the line reader must look at, or gives end when there is none. With SSE2
 * the search compares sixteen bytes at once and leaves the last fifteen or fewer to the bytewise
 * loop; without it that loop does the whole search.
 */
#include "text/byte_scan.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const char* findLineByteBytewise(const char* begin, const char* end) {
  while (begin != end && !isLineByte(static_cast<unsigned char>(*begin))) ++begin;
  return begin;
}

#if defined(__SSE2__)

// Sixteen bytes a compare: most lines of a text file are found in a few steps.
const char* findLineByte(const char* begin, const char* end) {
  const __m128i cr = _mm_set1_epi8(13);
  const __m128i lf = _mm_set1_epi8(10);
  const __m128i nul = _mm_setzero_si128();
  const __m128i sub = _mm_set1_epi8(26);
  // 138 is above the range of a signed char, hence the cast; the compare sees only the bit
  // pattern.
  const __m128i mark = _mm_set1_epi8(static_cast<char>(138));
  while (end - begin >= 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
    __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, nul), _mm_cmpeq_epi8(chunk, sub)),
                     _mm_cmpeq_epi8(chunk, mark)));
    // Bit i stands for byte i, so the lowest set bit is the first hit: a mask of 0x48 gives begin
    // + 3.
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return begin + std::countr_zero(mask);
    begin += 16;
  }
  return findLineByteBytewise(begin, end);
}

#else

const char* findLineByte(const char* begin, const char* end) {
  return findLineByteBytewise(begin, end);
}

#endif

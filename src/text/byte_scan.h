#pragma once
// Byte searches for the careful path of the line loop: the bytes the reader has to
// look at (CR, LF, NUL, 26 and 138), the trailing blanks of a line and the pairs of
// spaces un-justify looks for, each many bytes a step so that ordinary text costs next
// to nothing. (The bulk sweeps use the chunk kernels.)

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/simd_level.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The bytes besides CR, LF, NUL and 26 that the reader stops at: with the high bit
// cleared, 141 (read as CR) and 138 (read as CR LF); otherwise NUL again, which
// changes nothing.
struct LineMarks {
  unsigned char cr = 0;
  unsigned char crlf = 0;
};
inline LineMarks lineMarksFor(bool clearHighBit) {
  return clearHighBit ? LineMarks{141, 138} : LineMarks{};
}

// True for the bytes that end a line, are skipped, end the data or are read as a line end.
constexpr bool isLineByte(unsigned char b, LineMarks marks) {
  return b == 0 || b == 10 || b == 13 || b == 26 || b == marks.cr || b == marks.crlf;
}

// The first byte of [begin, end) for which isLineByte holds, one byte at a time; the
// reference that the wider scan must agree with.
inline const char* findLineByteBytewise(const char* begin, const char* end, LineMarks marks) {
  while (begin != end && !isLineByte(static_cast<unsigned char>(*begin), marks)) ++begin;
  return begin;
}

// The first byte of [begin, end) for which isLineByte holds; end when there is none.
// Sixteen bytes a step unless the byte kernels run at the plain level.
inline const char* findLineByte(const char* begin, const char* end, LineMarks marks) {
#if defined(__SSE2__)
  if (activeSimdLevel() != SimdLevel::Scalar) {
    const __m128i cr = _mm_set1_epi8(13);
    const __m128i lf = _mm_set1_epi8(10);
    const __m128i nul = _mm_setzero_si128();
    const __m128i sub = _mm_set1_epi8(26);
    const __m128i markCr = _mm_set1_epi8(static_cast<char>(marks.cr));
    const __m128i markPair = _mm_set1_epi8(static_cast<char>(marks.crlf));
    while (end - begin >= 16) {
      __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
      __m128i hits = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)),
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, nul), _mm_cmpeq_epi8(chunk, sub)),
                       _mm_or_si128(_mm_cmpeq_epi8(chunk, markCr), _mm_cmpeq_epi8(chunk, markPair))));
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      if (mask != 0) return begin + std::countr_zero(mask);
      begin += 16;
    }
  }
#endif
  return findLineByteBytewise(begin, end, marks);
}

// The first of two spaces in a row in [begin, end), or end. The bytes from lineStart
// to begin may be read too (never matched), so that the last step need not go byte
// by byte.
inline const char* findSpacePair(const char* lineStart, const char* begin, const char* end) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  auto pairsAt = [&space](const char* at) {
    __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    __m128i both = _mm_and_si128(_mm_cmpeq_epi8(first, space), _mm_cmpeq_epi8(second, space));
    return static_cast<unsigned>(_mm_movemask_epi8(both));
  };
  while (end - begin >= 17) {
    unsigned mask = pairsAt(begin);
    if (mask != 0) return begin + std::countr_zero(mask);
    begin += 16;
  }
  if (end - begin >= 2 && end - lineStart >= 17) {
    // One last step over the final 17 bytes, with the pairs before begin masked off.
    const char* at = end - 17;
    unsigned mask = pairsAt(at) >> (begin - at);
    return mask != 0 ? begin + std::countr_zero(mask) : end;
  }
#else
  (void)lineStart;
#endif
  for (; end - begin >= 2; ++begin)
    if (begin[0] == ' ' && begin[1] == ' ') return begin;
  return end;
}

// The length of bytes[0, length) without its trailing trim: spaces (byte 32), or with
// blanks every byte 0 to 32, each byte as it is once masked by keepBits (0x7F when the
// high bit is cleared, so that 160 is a space). The one definition of the trim; the
// sweeps' chunk masks must agree with it.
inline size_t trimmedLength(const char* bytes, size_t length, bool blanks, unsigned char keepBits) {
  if constexpr (std::endian::native == std::endian::little) {
    const uint64_t keep = 0x0101010101010101ULL * keepBits;
    // Eight bytes a step: the last byte of the word is its top byte.
    while (length >= 8) {
      uint64_t word;
      std::memcpy(&word, bytes + length - 8, 8);
      word &= keep;
      uint64_t kept;
      if (blanks) {
        // Bit 7 of each byte set when the byte is above 32: bytes 33-127 carry into it
        // when 95 is added to their low seven bits, bytes 128-255 have it already.
        kept = (((word & 0x7F7F7F7F7F7F7F7FULL) + 0x5F5F5F5F5F5F5F5FULL) | word) & 0x8080808080808080ULL;
      } else {
        kept = word ^ 0x2020202020202020ULL;  // the spaces are the bytes it turns to zero
      }
      if (kept != 0) return length - static_cast<size_t>(std::countl_zero(kept) >> 3);
      length -= 8;
    }
  }
  while (length > 0) {
    const unsigned char b = static_cast<unsigned char>(bytes[length - 1]) & keepBits;
    if (blanks ? b > 32 : b != 32) break;
    --length;
  }
  return length;
}

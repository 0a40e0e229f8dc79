#pragma once
// Byte searches for the careful path of the line loop: the bytes the reader has to
// look at (CR, LF, NUL, 26 and 138), the trailing blanks of a line and the pairs of
// spaces un-justify looks for, each many bytes a step so that ordinary text costs next
// to nothing. (The bulk sweeps use the chunk kernels.)

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// True for the bytes that end a line, are skipped, end the data or are mended.
constexpr bool isLineByte(unsigned char b) {
  return b == 0 || b == 10 || b == 13 || b == 26 || b == 138;
}

// The first byte of [begin, end) for which isLineByte holds, one byte at a time; the
// reference that the bulk scan must agree with.
inline const char* findLineByteBytewise(const char* begin, const char* end) {
  while (begin != end && !isLineByte(static_cast<unsigned char>(*begin))) ++begin;
  return begin;
}

// The first byte of [begin, end) for which isLineByte holds; end when there is none.
inline const char* findLineByte(const char* begin, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(13);
  const __m128i lf = _mm_set1_epi8(10);
  const __m128i nul = _mm_setzero_si128();
  const __m128i sub = _mm_set1_epi8(26);
  const __m128i mark = _mm_set1_epi8(static_cast<char>(138));
  while (end - begin >= 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
    __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, nul), _mm_cmpeq_epi8(chunk, sub)),
                     _mm_cmpeq_epi8(chunk, mark)));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return begin + std::countr_zero(mask);
    begin += 16;
  }
#endif
  return findLineByteBytewise(begin, end);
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

// The length of bytes[0, length) without its trailing spaces (byte 32 only).
inline size_t lengthWithoutTrailingSpaces(const char* bytes, size_t length) {
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes a step: the last byte of the word is its top byte, so the spaces at
    // the end are the top bytes that the XOR turns to zero.
    while (length >= 8) {
      uint64_t word;
      std::memcpy(&word, bytes + length - 8, 8);
      uint64_t other = word ^ 0x2020202020202020ULL;
      if (other != 0) return length - static_cast<size_t>(std::countl_zero(other) >> 3);
      length -= 8;
    }
  }
  while (length > 0 && bytes[length - 1] == ' ') --length;
  return length;
}

// The length of bytes[0, length) without its trailing blanks (bytes 0 to 32).
inline size_t lengthWithoutTrailingBlanks(const char* bytes, size_t length) {
  if constexpr (std::endian::native == std::endian::little) {
    while (length >= 8) {
      uint64_t word;
      std::memcpy(&word, bytes + length - 8, 8);
      // Bit 7 of each byte set when the byte is above 32: bytes 33-127 carry into it
      // when 95 is added to their low seven bits, bytes 128-255 have it already.
      uint64_t above = (((word & 0x7F7F7F7F7F7F7F7FULL) + 0x5F5F5F5F5F5F5F5FULL) | word) &
                       0x8080808080808080ULL;
      if (above != 0) return length - static_cast<size_t>(std::countl_zero(above) >> 3);
      length -= 8;
    }
  }
  while (length > 0 && static_cast<unsigned char>(bytes[length - 1]) <= 32) --length;
  return length;
}

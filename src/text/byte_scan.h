#pragma once
// Bulk byte searches for the line loop: the bytes the reader has to look at (CR, LF,
// NUL, 26 and 138), the trailing blanks of a line and the pairs of spaces un-justify
// looks for, each many bytes a step so that ordinary text costs next to nothing.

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

// The number of bits set. Without the popcnt instruction (not in the x86-64 baseline)
// std::popcount becomes a library call; a few shifts and adds are cheaper.
inline int countBits(uint64_t mask) {
#if defined(__POPCNT__) || !(defined(__x86_64__) || defined(__i386__))
  return std::popcount(mask);
#else
  mask -= (mask >> 1) & 0x5555555555555555ULL;
  mask = (mask & 0x3333333333333333ULL) + ((mask >> 2) & 0x3333333333333333ULL);
  mask = (mask + (mask >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((mask * 0x0101010101010101ULL) >> 56);
#endif
}

// The bytes of one 64-byte chunk that the conversion loop's bulk path looks at, one bit
// a byte (bit i for byte i): CR, LF, the bytes that only the careful path handles
// (NUL, 26, 138), and the bytes a trailing trim takes (spaces, or with blanks set every
// byte 0 to 32).
struct ChunkMasks {
  uint64_t cr = 0;
  uint64_t lf = 0;
  uint64_t careful = 0;
  uint64_t trimmed = 0;
};

template <bool Blanks>
inline ChunkMasks chunkMasksBytewise(const char* at) {
  ChunkMasks masks;
  for (int i = 0; i < 64; ++i) {
    unsigned char b = static_cast<unsigned char>(at[i]);
    uint64_t bit = uint64_t{1} << i;
    if (b == 13) masks.cr |= bit;
    if (b == 10) masks.lf |= bit;
    if (b == 0 || b == 26 || b == 138) masks.careful |= bit;
    if (Blanks ? b <= 32 : b == 32) masks.trimmed |= bit;
  }
  return masks;
}

#if defined(__SSE2__)
// One 64-bit mask from the byte masks of a chunk's four 16-byte parts.
[[gnu::always_inline]] inline uint64_t joinMasks(__m128i a, __m128i b, __m128i c, __m128i d) {
  uint64_t low = static_cast<unsigned>(_mm_movemask_epi8(a)) |
                 (static_cast<unsigned>(_mm_movemask_epi8(b)) << 16);
  uint64_t high = static_cast<unsigned>(_mm_movemask_epi8(c)) |
                  (static_cast<unsigned>(_mm_movemask_epi8(d)) << 16);
  return low | (high << 32);
}

[[gnu::always_inline]] inline __m128i carefulBytes(__m128i v) {
  const __m128i sub = _mm_set1_epi8(26);
  const __m128i mark = _mm_set1_epi8(static_cast<char>(138));
  return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()), _mm_cmpeq_epi8(v, sub)),
                      _mm_cmpeq_epi8(v, mark));
}

template <bool Blanks>
[[gnu::always_inline]] inline __m128i trimmedBytes(__m128i v) {
  const __m128i space = _mm_set1_epi8(32);
  // Unsigned v <= 32 exactly when min(v, 32) == v.
  return Blanks ? _mm_cmpeq_epi8(_mm_min_epu8(v, space), v) : _mm_cmpeq_epi8(v, space);
}
#endif

template <bool Blanks>
[[gnu::always_inline]] inline ChunkMasks chunkMasks(const char* at) {
#if defined(__SSE2__)
  const __m128i* from = reinterpret_cast<const __m128i*>(at);
  const __m128i v0 = _mm_loadu_si128(from), v1 = _mm_loadu_si128(from + 1);
  const __m128i v2 = _mm_loadu_si128(from + 2), v3 = _mm_loadu_si128(from + 3);
  const __m128i cr = _mm_set1_epi8(13);
  const __m128i lf = _mm_set1_epi8(10);
  ChunkMasks masks;
  masks.cr = joinMasks(_mm_cmpeq_epi8(v0, cr), _mm_cmpeq_epi8(v1, cr), _mm_cmpeq_epi8(v2, cr),
                       _mm_cmpeq_epi8(v3, cr));
  masks.lf = joinMasks(_mm_cmpeq_epi8(v0, lf), _mm_cmpeq_epi8(v1, lf), _mm_cmpeq_epi8(v2, lf),
                       _mm_cmpeq_epi8(v3, lf));
  masks.careful = joinMasks(carefulBytes(v0), carefulBytes(v1), carefulBytes(v2), carefulBytes(v3));
  masks.trimmed = joinMasks(trimmedBytes<Blanks>(v0), trimmedBytes<Blanks>(v1),
                            trimmedBytes<Blanks>(v2), trimmedBytes<Blanks>(v3));
  return masks;
#else
  return chunkMasksBytewise<Blanks>(at);
#endif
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

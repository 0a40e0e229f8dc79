#pragma once
// The byte rules the reader and the trim share: which bytes the reader has to look at
// (CR, LF, NUL, 26, and with the high bit cleared 141 and 138), byte by byte as the
// reference of the kernels' wide searches (findLineByte, in level_routines.h), and the
// trailing trim, eight bytes a step.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// CR and LF with bit 7 set: with the high bit cleared, WordStar's soft return (read as
// CR) and the byte read as CR LF.
constexpr unsigned char SoftCr = 141;
constexpr unsigned char SoftLf = 138;

// The bytes besides CR, LF, NUL and 26 that the reader stops at: with the high bit
// cleared, 141 (read as CR) and 138 (read as CR LF); otherwise NUL again, which
// changes nothing.
struct LineMarks {
  unsigned char cr = 0;
  unsigned char crlf = 0;
};
inline LineMarks lineMarksFor(bool clearHighBit) {
  return clearHighBit ? LineMarks{SoftCr, SoftLf} : LineMarks{};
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
        kept = (((word & 0x7F7F7F7F7F7F7F7FULL) + 0x5F5F5F5F5F5F5F5FULL) | word) &
               0x8080808080808080ULL;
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

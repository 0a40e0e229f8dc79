#pragma once
// Lines written as UTF-8: each byte 128-255 becomes the UTF-8 form of its code page 437
// character (130 gives "é", 196 "─"); bytes 0-127 stay as they are. The last step of a
// line, after every other.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "codepage/cp437.h"
#include "codepage/utf8_form.h"

// The UTF-8 form of each code 128-255, from the one code page 437 table, made by the
// compiler: every glyph there is below U+10000, so each form takes 2 or 3 bytes.
inline constexpr std::array<Utf8Form, 128> Utf8UpperHalf = [] {
  std::array<Utf8Form, 128> forms{};
  for (unsigned code = 128; code < 256; ++code)
    forms[code - 128] = utf8Form(cp437ToUnicode(static_cast<uint8_t>(code)));
  return forms;
}();

// Rewrites bytes[0, count) as UTF-8 in place and gives the new length; bytes must have
// room for 3 * count.
size_t expandToUtf8InPlace(char* bytes, size_t count);

// What widenChunk wrote: all of it, and the part that came from the first `upTo` bytes.
struct Widened {
  size_t length = 0;
  size_t lengthUpTo = 0;
};

// Writes the count bytes at from (at most 64, with 64 bytes readable past each) to `to`
// as UTF-8, where high holds a bit for each of them that has bit 7 set: only those are
// looked up, the bytes between them are copied 64 at a time, so that `to` must have
// room for 3 * count + 64 bytes.
inline Widened widenChunk(char* to, const char* from, size_t count, uint64_t high, size_t upTo) {
  Widened widened;
  size_t at = 0;     // the first byte of from not yet written
  size_t extra = 0;  // the bytes the forms so far added
  size_t extraUpTo = 0;
  for (; high != 0; high &= high - 1) {
    const size_t k = static_cast<size_t>(std::countr_zero(high));
    std::memcpy(to, from + at, 64);  // the plain bytes before it, and some after
    to += k - at;
    const Utf8Form& form = Utf8UpperHalf[static_cast<unsigned char>(from[k]) - 128];
    std::memcpy(to, form.bytes, 4);
    to += form.size;
    extra += form.size - 1u;
    if (k < upTo) extraUpTo = extra;
    at = k + 1;
  }
  std::memcpy(to, from + at, 64);
  widened.length = count + extra;
  widened.lengthUpTo = upTo + extraUpTo;
  return widened;
}

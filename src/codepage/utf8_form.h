#pragma once
// The UTF-8 form of a character, worked out at compile time where the character is
// known then (the engine's table of the code page's upper half is).

#include <cstdint>

struct Utf8Form {
  char bytes[4] = {};
  uint8_t size = 0;
};

// The 1 to 4 bytes of `glyph` (at most U+10FFFF).
constexpr Utf8Form utf8Form(char32_t glyph) {
  Utf8Form form;
  auto put = [&form](uint32_t byte) { form.bytes[form.size++] = static_cast<char>(byte); };
  if (glyph < 0x80) {
    put(glyph);
  } else if (glyph < 0x800) {
    put(0xC0 | (glyph >> 6));
    put(0x80 | (glyph & 0x3F));
  } else if (glyph < 0x10000) {
    put(0xE0 | (glyph >> 12));
    put(0x80 | ((glyph >> 6) & 0x3F));
    put(0x80 | (glyph & 0x3F));
  } else {
    put(0xF0 | (glyph >> 18));
    put(0x80 | ((glyph >> 12) & 0x3F));
    put(0x80 | ((glyph >> 6) & 0x3F));
    put(0x80 | (glyph & 0x3F));
  }
  return form;
}

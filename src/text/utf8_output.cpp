/*
 * Turns code page 437 bytes into UTF-8 through a table of ready-made forms, built at the first
 * call. One pass over the bytes finds the final length, and a second fills the buffer from its
 * end, so the work needs no other buffer.
 */
#include "text/utf8_output.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/cp437_glyphs.h"

namespace {

// The UTF-8 form of each code 128-255, from the one code page 437 table.
struct Utf8Form {
  char bytes[3];
  uint8_t size;
};

std::array<Utf8Form, 128> buildUpperHalf() {
  std::array<Utf8Form, 128> forms{};
  for (unsigned code = 128; code < 256; ++code) {
    std::string text;
    appendUtf8(text, cp437ToUnicode(static_cast<uint8_t>(code)));
    Utf8Form& form = forms[code - 128];
    form.size = static_cast<uint8_t>(text.size());  // 2 or 3: every glyph is below U+10000
    std::memcpy(form.bytes, text.data(), text.size());
  }
  return forms;
}

const std::array<Utf8Form, 128>& upperHalf() {
  static const std::array<Utf8Form, 128> forms = buildUpperHalf();
  return forms;
}

}  // namespace

size_t expandToUtf8InPlace(char* bytes, size_t count) {
  const std::array<Utf8Form, 128>& forms = upperHalf();
  size_t grown = count;
  for (size_t i = 0; i < count; ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    // The byte itself is already in count, so only the extra is added: 3 bytes with one two-byte
    // form grow to 4.
    if (b >= 128) grown += forms[b - 128].size - 1;
  }
  // Each form has at least two bytes, so an unchanged length means there is no byte from 128 up.
  if (grown == count) return count;
  // From the back, so that no byte is overwritten before it is read.
  size_t out = grown;
  for (size_t i = count; i-- > 0;) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 128) {
      bytes[--out] = static_cast<char>(b);
    } else {
      const Utf8Form& form = forms[b - 128];
      out -= form.size;
      std::memcpy(bytes + out, form.bytes, form.size);
    }
  }
  return grown;
}

std::string utf8FromCp437(const std::string& bytes) {
  // Sized for the worst case, three bytes for each one, then cut to the real length.
  std::string text(3 * bytes.size(), '\0');
  std::memcpy(text.data(), bytes.data(), bytes.size());
  text.resize(expandToUtf8InPlace(text.data(), bytes.size()));
  return text;
}

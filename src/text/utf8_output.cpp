#include "text/utf8_output.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "codepage/cp437.h"
#include "codepage/utf8_form.h"

namespace {

// The UTF-8 form of each code 128-255, from the one code page 437 table, made by the
// compiler: every glyph there is below U+10000, so each form takes 2 or 3 bytes.
constexpr std::array<Utf8Form, 128> UpperHalf = [] {
  std::array<Utf8Form, 128> forms{};
  for (unsigned code = 128; code < 256; ++code)
    forms[code - 128] = utf8Form(cp437ToUnicode(static_cast<uint8_t>(code)));
  return forms;
}();

}  // namespace

size_t expandToUtf8InPlace(char* bytes, size_t count) {
  const std::array<Utf8Form, 128>& forms = UpperHalf;
  size_t grown = count;
  for (size_t i = 0; i < count; ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b >= 128) grown += forms[b - 128].size - 1;
  }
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

/*
 * Turns a line into UTF-8 inside its own buffer: one pass sizes the result, a second fills it from
 * the back.
 */
#include "text/utf8_output.h"

size_t expandToUtf8InPlace(char* bytes, size_t count) {
  const std::array<Utf8Form, 128>& forms = Utf8UpperHalf;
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
      // Bytes 65, 130 grow from 2 to 3: 130 fills places 1 and 2, then 65 goes to place 0.
      out -= form.size;
      std::memcpy(bytes + out, form.bytes, form.size);
    }
  }
  return grown;
}

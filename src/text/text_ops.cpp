/*
 * Trims the right end before the left, so the move to the front carries only bytes that stay; a
 * text of blanks alone gives 0.
 */
#include "text/text_ops.h"

#include <cstring>

namespace {
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

size_t trimBlanks(std::string& text, TrimEnds ends) {
  size_t n = text.size();
  if (ends != TrimEnds::Left) {
    while (n > 0 && isBlank(text[n - 1])) --n;
  }
  if (ends != TrimEnds::Right) {
    size_t k = 0;
    while (k < n && isBlank(text[k])) ++k;
    if (k > 0) {
      std::memmove(text.data(), text.data() + k, n - k);
      n -= k;
    }
  }
  return n;
}

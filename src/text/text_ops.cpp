/*
 * Strips blanks from a string in place, back end first, so all-blank text leaves the front scan
 * nothing.
 */
#include "text/text_ops.h"

namespace {
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

void trimBlanks(std::string& text) {
  size_t n = text.size();
  while (n > 0 && isBlank(text[n - 1])) --n;
  size_t k = 0;
  while (k < n && isBlank(text[k])) ++k;
  text.erase(n);
  text.erase(0, k);
}

#include "text/text_ops.h"

#include <cstring>

namespace {
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

// The engine clears bit 7 as it copies each line (LineSteps); the table is the
// settings' record of the option, and these the operations as the rules give them.

void trimBlanks(std::string& text, int flags, int& newLength) {
  size_t n = text.size();
  bool left = (flags & 1) != 0;
  bool right = (flags & 2) != 0;
  if (n == 0 || (!left && !right)) {
    newLength = static_cast<int>(n);
    return;
  }
  if (right) {
    while (n > 0 && isBlank(text[n - 1])) --n;
    if (n == 0) {
      newLength = 0;
      return;
    }
  }
  if (left) {
    size_t k = 0;
    while (k < n && isBlank(text[k])) ++k;
    if (k > 0) {
      std::memmove(text.data(), text.data() + k, n - k);
      n -= k;
    }
  }
  newLength = static_cast<int>(n);
}

void translateBytes(std::string& text, const std::string& table) {
  if (text.empty() || table.empty()) return;
  const size_t entries = table.size() < 256 ? table.size() : 256;
  for (char& c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < entries) c = table[b];
  }
}

void buildHighBitTable(std::string& table) {
  table.clear();
  for (int b = 0; b < 128; ++b) table.push_back(static_cast<char>(b));
  for (int b = 128; b < 256; ++b) table.push_back(static_cast<char>(b - 128));
}

#include "text/text_ops.h"

#include <cstdint>
#include <cstring>

namespace {
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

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

ByteTable expandTable(const std::string& table) {
  ByteTable full;
  for (size_t b = 0; b < full.size(); ++b)
    full[b] = b < table.size() ? static_cast<unsigned char>(table[b])
                               : static_cast<unsigned char>(b);
  return full;
}

void translateInPlace(char* bytes, size_t length, const ByteTable& table) {
  for (size_t i = 0; i < length; ++i)
    bytes[i] = static_cast<char>(table[static_cast<unsigned char>(bytes[i])]);
}

void clearHighBitInPlace(char* bytes, size_t length) {
  // Eight bytes at a time; the same as the table, without a look-up per byte.
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    word &= 0x7F7F7F7F7F7F7F7FULL;
    std::memcpy(bytes + i, &word, 8);
  }
  for (; i < length; ++i) bytes[i] = static_cast<char>(bytes[i] & 0x7F);
}

void translateBytes(std::string& text, const std::string& table) {
  if (text.empty() || table.empty()) return;
  translateInPlace(text.data(), text.size(), expandTable(table));
}

void buildHighBitTable(std::string& table) {
  table.clear();
  for (int b = 0; b < 128; ++b) table.push_back(static_cast<char>(b));
  for (int b = 128; b < 256; ++b) table.push_back(static_cast<char>(b - 128));
}

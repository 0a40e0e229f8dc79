#pragma once
// The progress text " " + the decimal line count, formatted in place: drawing it as
// the count goes up allocates nothing.

#include <charconv>
#include <cstdint>
#include <string_view>

struct ProgressText {
  // Starts at count (0 or more).
  explicit ProgressText(int64_t count) {
    char digits[20];
    auto result = std::to_chars(digits, digits + sizeof digits, count < 0 ? 0 : count);
    size_t n = static_cast<size_t>(result.ptr - digits);
    first = sizeof text - n;
    for (size_t i = 0; i < n; ++i) text[first + i] = digits[i];
    text[first - 1] = ' ';
  }

  std::string_view view() const { return {text + first - 1, sizeof text - first + 1}; }

  char text[24] = {};
  size_t first = 0;  // index of the leading digit; the blank stands before it
};

#pragma once
// Upper-casing of the ASCII letters a-z only. Every other byte stays as it is: names
// and keys come in code page 437 or in whatever encoding a file system uses, and no
// rule for their other letters would be right for all of them.

#include <string>

constexpr char upperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The same for a character code (0-255, as keys are read).
constexpr int upperAscii(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

inline void upperAsciiInPlace(std::string& text) {
  for (char& c : text) c = upperAscii(c);
}

inline std::string upperAsciiCopy(std::string text) {
  upperAsciiInPlace(text);
  return text;
}

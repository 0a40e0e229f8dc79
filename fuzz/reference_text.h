#pragma once
// Slow models of the text rules, written from the rules rather than from the program's
// code, for the fuzzers to compare against.

#include <cstdlib>
#include <string>

namespace reference {

inline bool isBlank(unsigned char c) { return c <= 32; }

// Takes the justifying double spaces out of one line: a pair of spaces after the
// indentation loses its second space unless a sentence end stands before it or it
// lies in a run of four or more spaces, where only the run's last pair loses one.
inline std::string unjustify(std::string line) {
  std::size_t lead = 0;
  while (lead < line.size() && isBlank(static_cast<unsigned char>(line[lead]))) ++lead;
  auto space = [&line](std::size_t i) { return i < line.size() && line[i] == ' '; };
  auto fourSpaces = [&](std::size_t from) {
    return from + 3 < line.size() && space(from) && space(from + 1) && space(from + 2) &&
           space(from + 3);
  };
  std::size_t pos = lead;  // 0-based search start
  for (;;) {
    std::size_t p = pos;
    while (p + 1 < line.size() && !(line[p] == ' ' && line[p + 1] == ' ')) ++p;
    if (p + 1 >= line.size()) return line;
    // The indentation ends on a byte above 32, so a pair never starts at position 0.
    if (p == 0) std::abort();
    const char before = line[p - 1];
    if (before == '.' || before == '!' || before == '?' || fourSpaces(p - 1) ||
        fourSpaces(p)) {
      pos = p + 1;
    } else {
      line.erase(p + 1, 1);
      pos = p;
    }
  }
}

}  // namespace reference

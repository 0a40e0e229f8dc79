#pragma once
// Slow models of the text rules, written from the rules rather than from the program's
// code, for the fuzzers to compare against.

#include <cstddef>
#include <cstdlib>
#include <deque>
#include <string>

// The models are not the code under test: leaving them out of the coverage counts keeps
// the fuzzer's feedback on the program and keeps long lines cheap.
#define REFERENCE_MODEL __attribute__((no_sanitize("coverage")))

namespace reference {

inline bool isBlank(unsigned char c) { return c <= 32; }

// Takes the justifying double spaces out of one line: a pair of spaces after the
// indentation loses its second space unless a sentence end stands before it or it
// lies in a run of four or more spaces, where only the run's last pair loses one.
// The bytes before the search position are final and kept in `done`; the rest waits
// in a deque, so that taking out the second byte of a pair costs no shifting.
REFERENCE_MODEL inline std::string unjustify(const std::string& line) {
  std::size_t lead = 0;
  while (lead < line.size() && isBlank(static_cast<unsigned char>(line[lead]))) ++lead;
  std::string done = line.substr(0, lead);
  std::deque<char> rest(line.begin() + static_cast<std::ptrdiff_t>(lead), line.end());
  auto spaces = [&rest](std::size_t from, std::size_t count) {
    if (from + count > rest.size()) return false;  // a window past the end never counts
    for (std::size_t i = from; i < from + count; ++i)
      if (rest[i] != ' ') return false;
    return true;
  };
  for (;;) {
    while (rest.size() >= 2 && !(rest[0] == ' ' && rest[1] == ' ')) {
      done += rest.front();
      rest.pop_front();
    }
    if (rest.size() < 2) {
      done.append(rest.begin(), rest.end());
      return done;
    }
    // The indentation ends on a byte above 32, so a pair never starts at position 0.
    if (done.empty()) std::abort();
    const char before = done.back();
    const bool keep = before == '.' || before == '!' || before == '?' ||
                      (before == ' ' && spaces(0, 3)) || spaces(0, 4);
    if (keep) {
      done += rest.front();
      rest.pop_front();
    } else {
      const char first = rest.front();
      rest.pop_front();
      rest.pop_front();
      rest.push_front(first);
    }
  }
}

}  // namespace reference

/*
 * Checks the in-place unjustify against fixed examples, a table of run lengths and random lines. A
 * slow pair-by-pair version acts as the reference: the examples hold both to the same results, so
 * the random test can compare the two without a stated answer.
 */
#include "text/unjustify.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace std::string_literals;

// The rule as stated pair by pair, kept literal: the engine's one-pass form must agree.
std::string unjustifyByPairs(std::string line) {
  // The indent is passed over, so it keeps its width and a line of blanks comes back unchanged.
  size_t lead = 0;
  while (lead < line.size() && static_cast<unsigned char>(line[lead]) <= 32) ++lead;
  size_t pos = lead;  // 0-based
  auto fourSpaces = [&](size_t from) {
    return from + 3 < line.size() && line.compare(from, 4, "    ") == 0;
  };
  for (;;) {
    size_t p = line.find("  ", pos);
    if (p == std::string::npos) return line;
    // The search starts on a byte above 32, so p is at least 1 and p - 1 is in range.
    char before = line[p - 1];
    if (before == '.' || before == '!' || before == '?' || fourSpaces(p - 1) || fourSpaces(p)) {
      // One byte on, not two, so the overlapping pair of the same run is tested too: in four
      // spaces after a, the pairs at 1 and 2 are kept and the one at 3 loses a space, leaving
      // three.
      pos = p + 1;
    } else {
      line.erase(p + 1, 1);
      // Staying at p tests the shortened run again; three spaces after a shrink to two, then one.
      pos = p;
    }
  }
}

std::string unjustified(std::string line) {
  unjustify(line);
  return line;
}

TEST(Unjustify, Examples) {
  struct Example {
    std::string line, result;
  };
  const Example examples[] = {
      {"", ""},
      {"no double spaces here", "no double spaces here"},
      {"\r\n", "\r\n"},
      {"a  b", "a b"},
      {"a   b", "a b"},
      {"a    b", "a   b"},
      {"a     b", "a    b"},
      {"a        b", "a       b"},
      {"a.  b", "a.  b"},
      {"a.   b", "a.  b"},
      {"a.    b", "a.   b"},
      {"a!   b", "a!  b"},
      {"a?   b", "a?  b"},
      {"a:  b", "a: b"},
      {"A  B.  C   D!   E?    F", "A B.  C D!  E?   F"},
      {"Mr.  Smith  went", "Mr.  Smith went"},
      {"    indented    text  here", "    indented   text here"},
      {"\t\t  a  b", "\t\t  a b"},
      {"a\t  b", "a\t b"},
      {"a  \tb", "a \tb"},
      {"x .  y", "x .  y"},
      {"x  . y", "x . y"},
      {"a  ", "a "},
      {"a   ", "a "},
      {"a     ", "a    "},
      {"      ", "      "},
      {"\x01\x02  x  y", "\x01\x02  x y"},
  };
  for (const Example& e : examples) {
    EXPECT_EQ(unjustified(e.line), e.result) << "'" << e.line << "'";
    EXPECT_EQ(unjustifyByPairs(e.line), e.result) << "'" << e.line << "'";
  }
}

// k spaces between two other bytes keep this many, by the byte before them.
TEST(Unjustify, RunTable) {
  for (char before : ".!?a9:\t"s) {
    bool sentenceEnd = before == '.' || before == '!' || before == '?';
    for (size_t k = 1; k <= 9; ++k) {
      size_t kept = k >= 4 ? k - 1 : (k == 1 ? 1 : (sentenceEnd ? 2 : 1));
      // The w keeps a tab out of the indent, whose spaces are left alone.
      std::string line = "w"s + before + std::string(k, ' ') + "z";
      EXPECT_EQ(unjustified(line), "w"s + before + std::string(kept, ' ') + "z")
          << "'" << before << "' and " << k << " spaces";
    }
  }
}

// Random lines over a small alphabet, so that every arrangement of runs, sentence
// ends, blanks and line ends turns up.
TEST(Unjustify, AgreesWithThePairRule) {
  // The fixed seed repeats the same lines on each run.
  std::mt19937 random(20240611);
  const std::string alphabet = "     ..!?a\tb";
  for (int round = 0; round < 20000; ++round) {
    std::string line;
    size_t length = random() % 24;
    for (size_t i = 0; i < length; ++i) line += alphabet[random() % alphabet.size()];
    ASSERT_EQ(unjustified(line), unjustifyByPairs(line)) << "'" << line << "'";
  }
}

}  // namespace

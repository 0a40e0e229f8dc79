#include "text/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "simd_levels.h"
#include "text/level_routines.h"

namespace {

class ByteScan : public AtEveryLevel {};
LINESWEEP_AT_EVERY_LEVEL(ByteScan);

// With the high bit cleared 141 and 138 end lines too; otherwise they are text.
TEST_P(ByteScan, FindsEachLineByte) {
  for (bool highBitLines : {false, true}) {
    for (int b = 0; b < 256; ++b) {
      std::string text(40, 'x');
      text[21] = static_cast<char>(b);
      const char* found =
          findLineByte(text.data(), text.data() + text.size(), lineMarksFor(highBitLines));
      bool special =
          b == 0 || b == 10 || b == 13 || b == 26 || (highBitLines && (b == 138 || b == 141));
      EXPECT_EQ(found - text.data(), special ? 21 : 40) << b;
    }
  }
}

// The bulk scan against the byte-at-a-time one, at every start, end and density.
TEST_P(ByteScan, AgreesWithTheBytewiseScan) {
  std::mt19937 random(7);
  for (int density : {2, 20, 200}) {
    std::string text(300, 'a');
    for (char& c : text) {
      unsigned pick = random() % density;
      const char specials[] = {0,
                               10,
                               13,
                               26,
                               static_cast<char>(138),
                               ' ',
                               static_cast<char>(139),
                               static_cast<char>(141)};
      if (pick < 8) c = specials[pick];
    }
    for (size_t start = 0; start < 40; ++start) {
      for (size_t end = start; end <= text.size(); end += 3) {
        const char* b = text.data() + start;
        const char* e = text.data() + end;
        for (bool highBitLines : {false, true}) {
          const LineMarks marks = lineMarksFor(highBitLines);
          ASSERT_EQ(findLineByte(b, e, marks), findLineByteBytewise(b, e, marks))
              << start << " " << end;
        }
      }
    }
  }
}

// The word-at-a-time trim against plain loops, over lines of spaces, blanks, high
// bytes and letters at every length, bit 7 kept and masked.
TEST_P(ByteScan, TrimAgreesWithPlainLoops) {
  std::mt19937 random(11);
  const char alphabet[] = {' ',
                           ' ',
                           ' ',
                           '\t',
                           '\0',
                           'a',
                           '!',
                           static_cast<char>(160),
                           static_cast<char>(255),
                           32 + 1,
                           31,
                           static_cast<char>(141)};
  for (int round = 0; round < 5000; ++round) {
    std::string line(random() % 40, ' ');
    for (char& c : line) c = alphabet[random() % sizeof alphabet];
    // With bit 7 masked (the high bit cleared), 160 is a space and 141 a blank.
    for (unsigned char keepBits : {0xFF, 0x7F}) {
      auto kept = [&](size_t at) { return static_cast<unsigned char>(line[at]) & keepBits; };
      size_t spaces = line.size(), blanks = line.size();
      while (spaces > 0 && kept(spaces - 1) == ' ') --spaces;
      while (blanks > 0 && kept(blanks - 1) <= 32) --blanks;
      ASSERT_EQ(trimmedLength(line.data(), line.size(), false, keepBits), spaces) << line.size();
      ASSERT_EQ(trimmedLength(line.data(), line.size(), true, keepBits), blanks) << line.size();
    }
  }
}

}  // namespace

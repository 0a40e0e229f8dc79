#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/byte_scan.h"

namespace {

TEST(ByteScan, FindsEachLineByte) {
  for (int b = 0; b < 256; ++b) {
    std::string text(40, 'x');
    text[21] = static_cast<char>(b);
    const char* found = findLineByte(text.data(), text.data() + text.size());
    bool special = b == 0 || b == 10 || b == 13 || b == 26 || b == 138;
    EXPECT_EQ(found - text.data(), special ? 21 : 40) << b;
  }
}

// The bulk scan against the byte-at-a-time one, at every start, end and density.
TEST(ByteScan, AgreesWithTheBytewiseScan) {
  std::mt19937 random(7);
  for (int density : {2, 20, 200}) {
    std::string text(300, 'a');
    for (char& c : text) {
      unsigned pick = random() % density;
      const char specials[] = {0, 10, 13, 26, static_cast<char>(138), ' ', static_cast<char>(139)};
      if (pick < 7) c = specials[pick];
    }
    for (size_t start = 0; start < 40; ++start) {
      for (size_t end = start; end <= text.size(); end += 3) {
        const char* b = text.data() + start;
        const char* e = text.data() + end;
        ASSERT_EQ(findLineByte(b, e), findLineByteBytewise(b, e)) << start << " " << end;
      }
    }
  }
}

}  // namespace

namespace {

// The word-at-a-time trims and the pair search against plain loops, over lines of
// spaces, blanks, high bytes and letters at every length.
TEST(ByteScan, TrimsAndPairSearchAgreeWithPlainLoops) {
  std::mt19937 random(11);
  const char alphabet[] = {' ', ' ', ' ', '\t', '\0', 'a', '!', static_cast<char>(160),
                           static_cast<char>(255), 32 + 1, 31};
  for (int round = 0; round < 5000; ++round) {
    std::string line(random() % 40, ' ');
    for (char& c : line) c = alphabet[random() % sizeof alphabet];
    size_t spaces = line.size(), blanks = line.size();
    while (spaces > 0 && line[spaces - 1] == ' ') --spaces;
    while (blanks > 0 && static_cast<unsigned char>(line[blanks - 1]) <= 32) --blanks;
    ASSERT_EQ(lengthWithoutTrailingSpaces(line.data(), line.size()), spaces) << line.size();
    ASSERT_EQ(lengthWithoutTrailingBlanks(line.data(), line.size()), blanks) << line.size();
    for (size_t from = 0; from <= line.size(); ++from) {
      size_t pair = line.find("  ", from);
      if (pair == std::string::npos) pair = line.size();
      const char* found = findSpacePair(line.data(), line.data() + from, line.data() + line.size());
      ASSERT_EQ(static_cast<size_t>(found - line.data()), pair) << from << " in " << line.size();
    }
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/byte_scan.h"

namespace {

TEST(FindLineByte, FindsEachLineByte) {
  for (int b = 0; b < 256; ++b) {
    std::string text(40, 'x');
    text[21] = static_cast<char>(b);
    const char* found = findLineByte(text.data(), text.data() + text.size());
    bool special = b == 0 || b == 10 || b == 13 || b == 26 || b == 138;
    EXPECT_EQ(found - text.data(), special ? 21 : 40) << b;
  }
}

// The bulk scan against the byte-at-a-time one, at every start, end and density.
TEST(FindLineByte, AgreesWithTheBytewiseScan) {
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

/*
 * Runs trimBlanks over a table of texts, checking the length it returns, the string size it must
 * leave alone and the bytes kept inside that length.
 */
#include "text/text_ops.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct TrimCase {
  std::string text;
  TrimEnds ends;
  size_t newLength;
  std::string kept;  // the first newLength bytes afterwards
};

// The text's own length never changes; a left trim moves the rest to the front.
TEST(TrimBlanks, EndsAndNewLength) {
  constexpr TrimEnds Left = TrimEnds::Left, Right = TrimEnds::Right, Both = TrimEnds::Both;
  // Bytes up to 32 count as blanks, NUL included, so the s suffix is needed to keep embedded NULs;
  // 0xA0 must stay, which a signed char comparison would get wrong.
  const TrimCase cases[] = {
      {"  ab  ", Left, 4, "ab  "},
      {"  ab  ", Right, 4, "  ab"},
      {"  ab  ", Both, 2, "ab"},
      {"", Both, 0, ""},
      {"", Left, 0, ""},
      {"     ", Both, 0, ""},
      {"     ", Left, 0, ""},
      {"     ", Right, 0, ""},
      {"\t\x01"
       "a\x1f \0"s,
       Both, 1, "a"},
      {"\0\r\n\x0c\x1b"
       "b"s,
       Left, 1, "b"},
      {"!a!", Both, 3, "!a!"},
      {"\xa0"
       "a\xa0",
       Both, 3,
       "\xa0"
       "a\xa0"},
      {"a b", Both, 3, "a b"},
  };
  for (const TrimCase& c : cases) {
    // trimBlanks works in place, so the table's text is copied first.
    std::string text = c.text;
    const size_t newLength = trimBlanks(text, c.ends);
    EXPECT_EQ(newLength, c.newLength) << "'" << c.text << "' ends " << static_cast<int>(c.ends);
    EXPECT_EQ(text.size(), c.text.size());
    EXPECT_EQ(text.substr(0, newLength), c.kept) << static_cast<int>(c.ends);
  }
}

}  // namespace

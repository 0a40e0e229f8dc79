#include "text/text_ops.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct TrimCase {
  std::string text;
  std::string kept;
};

// Bytes 0 to 32 are blanks at either end; anything else stays, inside blanks too.
TEST(TrimBlanks, BothEnds) {
  const TrimCase cases[] = {
      {"  ab  ", "ab"},
      {"", ""},
      {"     ", ""},
      {"\t\x01"
       "a\x1f \0"s,
       "a"},
      {"\0\r\n\x0c\x1b"
       "b"s,
       "b"},
      {"!a!", "!a!"},
      {"\xa0"
       "a\xa0",
       "\xa0"
       "a\xa0"},
      {"a b", "a b"},
  };
  for (const TrimCase& c : cases) {
    std::string text = c.text;
    trimBlanks(text);
    EXPECT_EQ(text, c.kept) << "'" << c.text << "'";
  }
}

}  // namespace

/*
 * Checks that shownEscaped turns control bytes into a backslash and three octal digits.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/file_error.h"

namespace {

TEST(ShownEscaped, ControlBytesInMissedNamesBecomeOctalEscapes) {
  const struct {
    // A std::string, not a char pointer, so that the case with a zero byte keeps its full length.
    std::string text;
    const char* shown;
  } cases[] = {
      {"NOPE.TXT", "NOPE.TXT"},
      {"\x1b[2J.TXT", "\\033[2J.TXT"},
      {std::string("A\0B", 3), "A\\000B"},
      {"\x7f\x80\x9f\xa0", "\\177\\200\\237\xa0"},
      {"CAF\xc3\xa9.TXT", "CAF\xc3\xa9.TXT"},  // UTF-8 letters stay
      {"a\\b\r", "a\\b\\015"},
  };
  for (const auto& c : cases) EXPECT_EQ(shownEscaped(c.text), c.shown) << c.shown;
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "text/text_ops.h"

namespace {

using namespace std::string_literals;

struct TrimCase {
  std::string text;
  int flags;
  int newLength;
  std::string kept;  // the first newLength bytes afterwards
};

// The text's own length never changes; a left trim moves the rest to the front.
TEST(TrimBlanks, FlagsAndNewLength) {
  const TrimCase cases[] = {
      {"  ab  ", 1, 4, "ab  "},
      {"  ab  ", 2, 4, "  ab"},
      {"  ab  ", 3, 2, "ab"},
      {"  ab  ", 0, 6, "  ab  "},
      {"  ab  ", 4, 6, "  ab  "},
      {"  ab  ", 0x101, 4, "ab  "},
      {"  ab  ", 0x102, 4, "  ab"},
      {"  ab  ", 0x100, 6, "  ab  "},
      {"", 3, 0, ""},
      {"     ", 3, 0, ""},
      {"     ", 1, 0, ""},
      {"\t\x01" "a\x1f \0"s, 3, 1, "a"},
      {"\0\r\n\x0c\x1b" "b"s, 1, 1, "b"},
      {"!a!", 3, 3, "!a!"},
      {"\xa0" "a\xa0", 3, 3, "\xa0" "a\xa0"},
      {"a b", 3, 3, "a b"},
  };
  for (const TrimCase& c : cases) {
    std::string text = c.text;
    int newLength = -1;
    trimBlanks(text, c.flags, newLength);
    EXPECT_EQ(newLength, c.newLength) << "'" << c.text << "' flags " << c.flags;
    EXPECT_EQ(text.size(), c.text.size());
    EXPECT_EQ(text.substr(0, static_cast<size_t>(newLength)), c.kept) << c.flags;
  }
}

TEST(TranslateBytes, OnlyBytesTheTableReaches) {
  struct TranslateCase {
    std::string text, table, result;
  };
  const TranslateCase cases[] = {
      {"\0\x01\x02"s, "ab", "ab\x02"},
      {"abc", "", "abc"},
      {"", "xyz", ""},
      {"\x03\x03", "\0\x01\x02Z"s, "ZZ"},
      {"\xff", std::string(256, 'q'), "q"},
      {"\xff\x05", std::string(256, 'q') + "extra", "qq"},
      {"\xff", std::string(255, 'q'), "\xff"},
  };
  for (const TranslateCase& c : cases) {
    std::string text = c.text;
    translateBytes(text, c.table);
    EXPECT_EQ(text, c.result);
  }
}

TEST(BuildHighBitTable, ClearsBit7AndStartsAfresh) {
  std::string table = "left over";
  buildHighBitTable(table);
  ASSERT_EQ(table.size(), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(static_cast<unsigned char>(table[b]), b & 0x7F) << b;

  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  std::string cleared = every;
  translateBytes(cleared, table);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(static_cast<unsigned char>(cleared[b]), b & 0x7F);
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_output_name.h"

namespace {

TEST(DeriveOutputName, KeepsTheDotAndTwoCharactersThenAddsTheMark) {
  const struct {
    const char* name;
    const char* output;
  } cases[] = {
      {"NAME.TXT", "NAME.TX@"},
      {"LETTER.DOC", "LETTER.DO@"},
      {"A.B", "A.B@"},
      {"A.", "A.@"},
      {"README", "RE@"},
      {"R", "R@"},
      {"", "@"},
      {"*.DOC", "*.DO@"},
      {"C:\\TEXT\\A.DOC", "C:\\TEXT\\A.DO@"},
      {"..\\DOCS\\A.TXT", "..\\@"},  // a dot in a directory counts as the first dot
      {"NAME.TX@", "NAME.TX@"},
      {"AB@", "AB@"},
      {"report.txt", "report.tx@"},
      {"ABCDEFGH.XYZ", "ABCDEFGH.XY@"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(deriveOutputName(c.name), c.output);
  }
}

TEST(DeriveFoundOutputName, CountsTheLastDotOfAFoundName) {
  const struct {
    const char* name;
    const char* output;
  } cases[] = {
      {"NAME.TXT", "NAME.TX@"},
      {"README", "RE@"},
      {"meeting-notes.txt", "meeting-notes.tx@"},
      {"my.report.txt", "my.report.tx@"},
      {"archive.tar.gz", "archive.tar.gz@"},
      {"notes.", "notes.@"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(deriveFoundOutputName(c.name), c.output);
  }
}

}  // namespace

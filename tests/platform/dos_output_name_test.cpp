#include "platform/dos_output_name.h"

#include <gtest/gtest.h>

#include <string>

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

// What the file-entry screen shows: the first-dot rule, as for any pattern, but a long
// name given in full keeps its own extension, as its conversion will.
TEST(PreviewOutputName, LongNamesGivenInFullCountTheirLastDot) {
  const struct {
    const char* typed;
    const char* output;
  } cases[] = {
      {"NAME.TXT", "NAME.TX@"},
      {"*.DOC", "*.DO@"},
      {"..\\DOCS\\A.TXT", "..\\@"},
      {"MY.REPORT.TXT", "MY.REPORT.TX@"},
      {"MEETING-NOTES.TXT", "MEETING-NOTES.TX@"},
      {"DOCS\\MY.REPORT.TXT", "DOCS\\MY.REPORT.TX@"},
      {"MY.*.TXT", "MY.*.@"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(previewOutputName(c.typed), c.output);
  }
}

}  // namespace

/*
 * Checks how an output name is derived and which input names are refused. The two derivations
 * differ in the dot they count from, the first or the last, which matters only for names with
 * several dots.
 */
#include <gtest/gtest.h>

#include <string>

#include "run/name_notices.h"
#include "run/output_name.h"

namespace {

// In "..\DOCS\A.TXT" the first dot is the very first character, so the dot, the two characters
// after it and the mark give "..\@". Without a dot the first two characters are kept, as in "RE@".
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

// "archive.tar.gz" keeps ".gz" whole and gains the mark; counting from the first dot would give
// "archive.ta@".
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

// "*.D?C" passes because its last character is no wildcard, and "EXE" passes because it has no
// dot.
TEST(FileNameChecks, OnlyTheEndOfTheNameIsTested) {
  const struct {
    const char* fileSpec;
    bool badWildcard;
    bool executable;
  } cases[] = {
      {"*.*", true, false},
      {"NAME.*", true, false},
      {"NAME.???", true, false},
      {"*.D?C", false, false},
      {"*.", false, false},
      {"PROG.EXE", false, true},
      {"*.COM", false, true},
      {"*.*M", false, false},
      {"..\\BIN\\TOOL.EXE", false, true},
      {"prog.exe", false, false},  // compared as it stands: the command line upper-cases
      {"EXE", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileSpec);
    EXPECT_EQ(endsInBadWildcard(c.fileSpec), c.badWildcard);
    EXPECT_EQ(endsInExecutableName(c.fileSpec), c.executable);
  }
}

}  // namespace

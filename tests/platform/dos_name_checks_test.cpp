/*
 * Checks the two tests made on the end of a file specification, for a wildcard extension that is
 * refused and for an executable's extension, running both on every row so that neither answers for
 * the other's names.
 */
#include "platform/dos_name_checks.h"

#include <gtest/gtest.h>

namespace {

// The dot counts: PROG.EXE is executable, but a bare EXE is not.
TEST(FileNameChecks, OnlyTheEndOfTheNameIsTested) {
  const struct {
    const char* fileSpec;
    bool badWildcard;
    bool executable;
  } cases[] = {
      {"*.*", true, false},       {"NAME.*", true, false}, {"NAME.???", true, false},
      {"*.D?C", false, false},    {"*.", false, false},    {"PROG.EXE", false, true},
      {"*.COM", false, true},     {"*.*M", false, false},  {"..\\BIN\\TOOL.EXE", false, true},
      {"prog.exe", false, false},  // compared as it stands: the command line upper-cases
      {"EXE", false, false},      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileSpec);
    EXPECT_EQ(endsInBadWildcard(c.fileSpec), c.badWildcard);
    EXPECT_EQ(endsInExecutableName(c.fileSpec), c.executable);
  }
}

}  // namespace

// DOS names to POSIX paths: separators, case-blind components, exact match first.

#include "platform/dos_lookup.h"

#include <gtest/gtest.h>

#include "temp_tree.h"

namespace {

struct LookupCase {
  const char* dosName;   // after the tree's root
  const char* expected;  // after the tree's root
};

class ResolveDosName : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.write("A.TXT", "upper");
    tree.write("a.txt", "lower");
    tree.write("Mixed.Txt", "");
    tree.makeDirectory("Docs");
    tree.write("Docs/Report.txt", "");
    tree.makeDirectory("SUB");
    tree.write("sub", "a file with a folder's name");
    tree.write("SUB/x.txt", "");
  }
  TempTree tree;
};

TEST_F(ResolveDosName, LooksUpEachComponentCaseBlindExactFirst) {
  const LookupCase cases[] = {
      {"/A.TXT", "/A.TXT"},  // exact match wins
      {"/a.txt", "/a.txt"},
      {"/A.txt", "/A.TXT"},  // no exact: first in byte order
      {"/MIXED.TXT", "/Mixed.Txt"},
      {"\\DOCS\\REPORT.TXT", "/Docs/Report.txt"},  // backslashes separate
      {"/docs/report.TXT", "/Docs/Report.txt"},
      {"\\DOCS\\NEW.TX@", "/Docs/NEW.TX@"},        // a new name is kept as written
      {"\\NOPE\\Report.txt", "/NOPE/Report.txt"},  // so is all after a missing folder
      {"\\DOCS\\..\\MIXED.TXT", "/Docs/../Mixed.Txt"},
      {"\\.\\DOCS\\.\\REPORT.TXT", "/./Docs/./Report.txt"},
      {"\\Sub\\X.TXT", "/SUB/x.txt"},  // on the way, a folder beats a file,
      {"\\sub\\X.TXT", "/SUB/x.txt"},  // even one named exactly
      {"\\sub", "/sub"},               // but the file itself is exact
      {"\\DOCS\\", "/Docs/"},
      {"\\\\DOCS\\\\REPORT.TXT", "/Docs/Report.txt"},  // doubled separators
  };
  for (const LookupCase& c : cases)
    EXPECT_EQ(resolveDosName(tree.root + c.dosName), tree.root + c.expected) << c.dosName;
}

TEST_F(ResolveDosName, RelativeNamesStartInTheCurrentDirectory) {
  tree.write("Docs/REPORT.TX@", "");
  WorkingDirectory inDocs(tree.path("Docs"));
  EXPECT_EQ(resolveDosName("report.tx@"), "REPORT.TX@");
  EXPECT_EQ(resolveDosName("..\\mixed.txt"), "../Mixed.Txt");
  EXPECT_EQ(resolveDosName("..\\sub\\X.TXT"), "../SUB/x.txt");
  EXPECT_EQ(resolveDosName("OTHER.TX@"), "OTHER.TX@");
  EXPECT_EQ(resolveDosName(""), "");
}

// A bare name in the current directory: case-blind, exact first, and a backslash is
// a byte of the name (a file's own name may hold one).
TEST_F(ResolveDosName, BareNamesStayInTheCurrentDirectory) {
  tree.write("odd\\name.TX@", "");
  WorkingDirectory atRoot(tree.root);
  EXPECT_EQ(resolveBareName("a.txt"), "a.txt");
  EXPECT_EQ(resolveBareName("A.txt"), "A.TXT");
  EXPECT_EQ(resolveBareName("mixed.txt"), "Mixed.Txt");
  EXPECT_EQ(resolveBareName("ODD\\NAME.tx@"), "odd\\name.TX@");
  EXPECT_EQ(resolveBareName("new\\name.tx@"), "new\\name.tx@");
  EXPECT_EQ(resolveBareName("C:X.TX@"), "C:X.TX@");
}

TEST(HasDrivePrefix, SpotsADriveLetter) {
  EXPECT_TRUE(hasDrivePrefix("C:"));
  EXPECT_TRUE(hasDrivePrefix("C:\\TEXT\\A.DOC"));
  EXPECT_TRUE(hasDrivePrefix("a:NAME.TXT"));
  EXPECT_FALSE(hasDrivePrefix("NAME.TXT"));
  EXPECT_FALSE(hasDrivePrefix("\\TEXT\\A.DOC"));
  EXPECT_FALSE(hasDrivePrefix("C"));
  EXPECT_FALSE(hasDrivePrefix(""));
  EXPECT_EQ(resolveDosName("C:\\TEXT\\A.DOC"), "C:/TEXT/A.DOC");  // no look-up at all
}

}  // namespace

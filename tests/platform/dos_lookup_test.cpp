// DOS names to POSIX paths: separators, case-blind components, exact match first.

#include "platform/dos_lookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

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

// One name in a folder (an output named from a file's own name): case-blind, exact
// first, and a backslash is a byte of the name (a file's own name may hold one).
TEST_F(ResolveDosName, NamesInAFolderStayInIt) {
  tree.write("odd\\name.TX@", "");
  tree.write("Docs/REPORT.TX@", "");
  const struct {
    std::string folder;
    const char* name;
    std::string expected;
  } cases[] = {
      {"", "a.txt", "a.txt"},
      {"", "A.txt", "A.TXT"},
      {".", "mixed.txt", "Mixed.Txt"},
      {"", "ODD\\NAME.tx@", "odd\\name.TX@"},
      {"", "new\\name.tx@", "new\\name.tx@"},
      {"", "C:X.TX@", "C:X.TX@"},
      {"Docs", "report.tx@", "Docs/REPORT.TX@"},
      {"Docs/", "NEW.TX@", "Docs/NEW.TX@"},
      {tree.root, "MIXED.TXT", tree.root + "/Mixed.Txt"},
  };
  WorkingDirectory atRoot(tree.root);
  for (bool listed : {false, true}) {
    DirectoryListings run;
    for (const auto& c : cases)
      EXPECT_EQ(lookUpInFolder(c.folder, c.name, listed ? &run : nullptr).path, c.expected)
          << c.folder << " " << c.name << (listed ? " listed" : "");
  }
}

// What a look-up learns of the last name, with the run's listings and without: an
// existence test takes it instead of looking again, so it must say what an lstat says.
TEST_F(ResolveDosName, TellsWhetherTheLastNameIsThere) {
  struct MissingCase {
    const char* dosName;  // after the tree's root
    int missing;          // 0 there, an errno when not, -1 when the look-up does not tell
  };
  const MissingCase cases[] = {
      {"/A.TXT", 0},
      {"/mixed.TXT", 0},  // found case-blind
      {"/NEW.TX@", ENOENT},
      {"\\DOCS\\REPORT.TXT", 0},
      {"\\DOCS\\NEW.TX@", ENOENT},
      {"\\NOPE\\NEW.TX@", -1},  // a folder on the way is missing
      {"\\sub", 0},
      {"\\DOCS\\", -1},  // a trailing separator
      {"\\DOCS\\..", -1},
  };
  for (bool listed : {false, true}) {
    DirectoryListings run;
    DirectoryListings* listings = listed ? &run : nullptr;
    for (const MissingCase& c : cases) {
      const DosLookup found = lookUpDosName(tree.root + c.dosName, listings);
      EXPECT_EQ(found.path, resolveDosName(tree.root + c.dosName)) << c.dosName;
      EXPECT_EQ(found.missing, c.missing) << c.dosName << (listed ? " listed" : "");
      struct stat info;
      const int named = lstat(found.path.c_str(), &info) == 0 ? 0 : errno;
      EXPECT_EQ(entryErrorOf(found), named) << c.dosName;
    }
  }
  WorkingDirectory atRoot(tree.root);
  EXPECT_EQ(lookUpInFolder("", "mixed.txt").missing, 0);
  EXPECT_EQ(lookUpInFolder("", "new.tx@").missing, ENOENT);
  EXPECT_EQ(lookUpInFolder("", "").missing, -1);
}

// A look-up in a large directory the run has not listed tries the name's spellings
// instead of reading every entry, while that costs less than reading them; the
// answer is the listing's, before and after the directory is listed.
TEST(CaseBlindSpellings, ALookUpInALargeFolderFindsWhatAListingWould) {
  TempTree tree;
  for (int i = 0; i < 400; ++i) tree.write("other-entry-" + std::to_string(i) + ".dat", "");
  tree.write("aB1.tX@", "");
  tree.write("Ab1.Tx@", "");
  tree.makeDirectory("Sub");
  tree.write("Sub/x.txt", "");
  tree.write("sub", "a file with the folder's name");
  tree.write("Q@`.TX@", "");  // '@' and '`' are no letters of each other
  const LookupCase cases[] = {
      {"/AB1.TX@", "/Ab1.Tx@"},  // the first spelling there in byte order
      {"/ab1.tx@", "/Ab1.Tx@"},     {"/NEW1.TX@", "/NEW1.TX@"},
      {"/SUB/X.TXT", "/Sub/x.txt"},  // on the way, only a folder counts
      {"/q`@.TX@", "/q`@.TX@"},     {"/q@`.tx@", "/Q@`.TX@"},
      {"/123.456", "/123.456"},  // no letters: no other spelling
  };
  for (const LookupCase& c : cases) {
    DirectoryListings run;  // each case in a run of its own, looked up until listed
    for (int again = 0; again < 100; ++again)
      EXPECT_EQ(resolveDosName(tree.root + c.dosName, &run), tree.root + c.expected)
          << c.dosName << " look-up " << again;
  }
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

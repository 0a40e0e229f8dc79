// The directory search over a temporary directory, the existence test, and words
// that are paths.

#include "platform/dos_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "other_user.h"
#include "platform/path_kind.h"
#include "temp_tree.h"

namespace {

struct SearchResult {
  int firstCode = -1;
  std::vector<std::string> names;
  int lastCode = -1;
};

// Runs a whole search: findFirst, then findNext until it stops.
SearchResult searchAll(const std::string& pattern, int attribute = 0) {
  SearchResult result;
  SearchRecord search;
  result.firstCode = findFirst(search, pattern, attribute);
  int code = result.firstCode;
  while (code == SearchFound) {
    result.names.push_back(getFoundName(search));
    code = findNext(search);
  }
  result.lastCode = code;
  return result;
}

class DirectorySearch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"REPORT.TXT", "letter.txt", "Notes.Txt", "B.DOC", "README",
                             "archive.tar.gz", "A B.TXT", "LONGNAME1.TXT", ".TXT", "A+B.TXT"})
      tree.write(name, "x");
    tree.makeDirectory("DIR.TXT");
    ASSERT_EQ(mkfifo(tree.path("FIFO.TXT").c_str(), 0644), 0);
    ASSERT_EQ(symlink("REPORT.TXT", tree.path("LINK.TXT").c_str()), 0);
    ASSERT_EQ(symlink("MISSING.TXT", tree.path("DEAD.TXT").c_str()), 0);
  }
  std::string inTree(const std::string& pattern) const { return tree.root + "\\" + pattern; }
  TempTree tree;
};

TEST_F(DirectorySearch, FindsRegularFilesSortedAndEachOnce) {
  SearchResult found = searchAll(inTree("*.TXT"));
  EXPECT_EQ(found.firstCode, SearchFound);
  // Directories, fifos, dangling links, dot names and names that do not fit 8.3 are
  // left out; a link to a regular file is found; names keep their own case.
  EXPECT_EQ(found.names,
            (std::vector<std::string>{"letter.txt", "LINK.TXT", "Notes.Txt", "REPORT.TXT"}));
  EXPECT_EQ(found.lastCode, SearchNoMoreFiles);
}

struct PatternCase {
  const char* pattern;
  std::vector<std::string> names;
};

TEST_F(DirectorySearch, MatchesPatternsByTheDosRules) {
  const PatternCase cases[] = {
      {"*.*", {"B.DOC", "letter.txt", "LINK.TXT", "Notes.Txt", "README", "REPORT.TXT"}},
      {"*.", {"README"}},
      {"readme", {"README"}},
      {"report.txt", {"REPORT.TXT"}},
      {"?.DOC", {"B.DOC"}},
      {"*.D?C", {"B.DOC"}},
      {"N*.T?T", {"Notes.Txt"}},
  };
  for (const PatternCase& c : cases)
    EXPECT_EQ(searchAll(inTree(c.pattern)).names, c.names) << c.pattern;
}

TEST_F(DirectorySearch, TiesInUpperCaseGoByTheExactName) {
  tree.write("a.txt", "");
  tree.write("A.TXT", "");
  tree.write("A.txt", "");
  EXPECT_EQ(searchAll(inTree("A.*")).names, (std::vector<std::string>{"A.TXT", "A.txt", "a.txt"}));
}

TEST_F(DirectorySearch, TheDirectoryAttributeAlsoFindsDirectories) {
  EXPECT_EQ(searchAll(inTree("D*.TXT"), SearchDirectoryAttribute).names,
            (std::vector<std::string>{"DIR.TXT"}));
  EXPECT_EQ(searchAll(inTree("D*.TXT")).firstCode, SearchFileNotFound);
}

TEST_F(DirectorySearch, FilesMadeDuringTheSearchAreNotFound) {
  SearchRecord search;
  ASSERT_EQ(findFirst(search, inTree("*.TXT"), 0), SearchFound);
  tree.write("AAA.TXT", "");  // would sort first
  tree.write("ZZZ.TXT", "");
  tree.write("letter.tx@", "");
  std::vector<std::string> names{getFoundName(search)};
  while (findNext(search) == SearchFound) names.push_back(getFoundName(search));
  EXPECT_EQ(names, (std::vector<std::string>{"letter.txt", "LINK.TXT", "Notes.Txt", "REPORT.TXT"}));
  EXPECT_EQ(findNext(search), SearchNoMoreFiles);  // and stays at the end
  EXPECT_EQ(getFoundName(search), "REPORT.TXT");   // the last successful step's name
}

struct CodeCase {
  std::string pattern;
  int code;
};

TEST_F(DirectorySearch, GivesTheDosResultCodes) {
  const CodeCase cases[] = {
      {inTree("*.XYZ"), SearchFileNotFound},
      {inTree("LONGNAME?.TXT"), SearchFileNotFound},  // a pattern finds 8.3 names only
      {inTree("LONGNAME*.TXT"), SearchFileNotFound},
      {inTree("LONGNAME2.TXT"), SearchFileNotFound},  // a long name that is not there
      {inTree(".TXT"), SearchFileNotFound},           // a hidden file stays hidden
      {inTree("ABCDEFGHIJ*.TXT"), SearchFileNotFound},
      {inTree("FIFO.TXT"), SearchFileNotFound},
      {inTree("NOPE\\*.TXT"), SearchPathNotFound},
      {inTree("REPORT.TXT\\*.*"), SearchPathNotFound},  // a file is no directory
      {inTree("DIR.TXT\\"), SearchPathNotFound},        // no name part
      {"", SearchPathNotFound},
      {"C:*.TXT", SearchPathNotFound},
      {"C:\\*.*", SearchPathNotFound},
  };
  for (const CodeCase& c : cases) {
    SearchRecord search;
    EXPECT_EQ(findFirst(search, c.pattern, 0), c.code) << c.pattern;
    EXPECT_EQ(getFoundName(search), "") << c.pattern;
    EXPECT_EQ(findNext(search), SearchNoMoreFiles) << c.pattern;
  }
}

// A name given in full is found even when it does not fit 8.3, exactly as the
// directory holds it, whatever the case it was given in.
TEST_F(DirectorySearch, FindsALongNameGivenInFull) {
  const struct {
    std::string name;
    const char* found;
  } cases[] = {
      {inTree("LONGNAME1.TXT"), "LONGNAME1.TXT"},
      {inTree("archive.tar.gz"), "archive.tar.gz"},
      {inTree("ARCHIVE.TAR.GZ"), "archive.tar.gz"},
      {inTree("A B.TXT"), "A B.TXT"},
  };
  for (const auto& c : cases) {
    SearchRecord search;
    EXPECT_EQ(findFirst(search, c.name, 0), SearchFound) << c.name;
    EXPECT_EQ(getFoundName(search), c.found) << c.name;
    EXPECT_EQ(findNext(search), SearchNoMoreFiles) << c.name;
  }
}

// The name searched is the name opened: nothing is cut at the old 79-character limit,
// so a long pattern finds only what it says, and the existence test sees the whole name.
TEST_F(DirectorySearch, LongPatternsAreSearchedWhole) {
  WorkingDirectory here(tree.root);
  std::string prefix;
  while (prefix.size() < 74) prefix += "./";
  std::string pattern = prefix + "*.TXT";
  ASSERT_GE(pattern.size(), 79u);
  EXPECT_EQ(searchAll(pattern).names.size(), 4u);
  EXPECT_EQ(searchAll(pattern + "JUNK").firstCode, SearchFileNotFound);
  EXPECT_TRUE(nameTaken(lookUpDosName(prefix + "REPORT.TXT")));
  EXPECT_FALSE(nameTaken(lookUpDosName(prefix + "REPORT.TXTJUNK")));
}

TEST(DirectorySearchPaths, BackslashPathsAndDotDotWithMixedCase) {
  TempTree tree;
  tree.makeDirectory("work");
  tree.makeDirectory("dir");
  tree.write("dir/a.txt", "");
  tree.write("dir/b.doc", "");
  WorkingDirectory inWork(tree.path("work"));
  const std::string patterns[] = {
      "..\\DIR\\*.TXT",      "..\\dir\\*.txt",           "../Dir/A.TXT",
      ".\\..\\DIR\\.\\*.T*", tree.root + "\\DIR\\*.TXT", tree.root + "/Dir\\a.txt",
  };
  for (const std::string& pattern : patterns) {
    SearchResult found = searchAll(pattern);
    EXPECT_EQ(found.firstCode, SearchFound) << pattern;
    EXPECT_EQ(found.names, (std::vector<std::string>{"a.txt"})) << pattern;
  }
  EXPECT_EQ(searchAll("*.*").firstCode, SearchFileNotFound);  // the current directory is empty
  EXPECT_EQ(searchAll("C:..\\DIR\\*.TXT").firstCode, SearchPathNotFound);
}

class FileExists : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.write("REPORT.TX@", "old output");
    tree.makeDirectory("DIR");
    ASSERT_EQ(symlink("MISSING", tree.path("DEAD.TX@").c_str()), 0);
    tree.write("LOCKED.TX@", "");
    ASSERT_EQ(chmod(tree.path("LOCKED.TX@").c_str(), 0), 0);
  }
  TempTree tree;
};

// The test takes the path a look-up gave, with what the look-up learnt of it; a path
// it was not told of is looked at.
TEST_F(FileExists, TrueWhenTheNameIsTaken) {
  struct ExistsCase {
    std::string folder;  // after the tree's root
    const char* name;
    bool exists;
  };
  const ExistsCase cases[] = {
      {"", "REPORT.TX@", true},    {"", "report.tx@", true},  // the case-blind look-up
      {"", "LOCKED.TX@", true},                               // unreadable, still taken
      {"", "DEAD.TX@", true},  // a link to nothing still holds the name
      {"", "dir", true},           {"", "OTHER.TX@", false}, {"/NOPE", "REPORT.TX@", false},
      {"/REPORT.TX@", "X", false},
  };
  for (bool listed : {false, true}) {
    DirectoryListings run;
    for (const ExistsCase& c : cases) {
      const DosLookup found = lookUpInFolder(tree.root + c.folder, c.name, listed ? &run : nullptr);
      EXPECT_EQ(nameTaken(found), c.exists) << c.folder << "/" << c.name;
      EXPECT_EQ(nameTaken(DosLookup{found.path}), c.exists) << c.folder << "/" << c.name;
    }
  }
  EXPECT_FALSE(nameTaken(DosLookup{}));
}

// Root can read anything, so these checks run as nobody (see other_user.h).
TEST_F(FileExists, TrueForNamesTheUserCannotRead) {
  // The folders are root's when run as root (and the checks as nobody), else ours.
  const bool asRoot = geteuid() == 0;
  tree.makeDirectory("listless");  // may be searched, not listed
  tree.write("listless/REPORT.TX@", "");
  ASSERT_EQ(chmod(tree.path("listless/REPORT.TX@").c_str(), 0), 0);
  ASSERT_EQ(chmod(tree.path("listless").c_str(), asRoot ? 0711 : 0311), 0);
  tree.makeDirectory("closed");  // may not even be searched
  tree.write("closed/REPORT.TX@", "");
  ASSERT_EQ(chmod(tree.path("closed").c_str(), asRoot ? 0700 : 0), 0);
  ASSERT_EQ(chmod(tree.root.c_str(), 0755), 0);

  auto taken = [](const std::string& path) {
    return nameTaken(lookUpInFolder(directoryPartOf(path), namePartOf(path)));
  };
  int failures = runAsOtherUser([&] {
    if (access(tree.path("LOCKED.TX@").c_str(), R_OK) == 0) return 101;
    int failed = 0;
    if (!taken(tree.path("LOCKED.TX@"))) failed |= 1;
    if (!taken(tree.path("listless/REPORT.TX@"))) failed |= 2;
    if (taken(tree.path("listless/OTHER.TX@"))) failed |= 4;
    // Behind a folder that may not be searched the system will not say: asking the
    // user is the safe answer.
    if (!taken(tree.path("closed/REPORT.TX@"))) failed |= 8;
    if (!taken(tree.path("closed/OTHER.TX@"))) failed |= 16;
    return failed;
  });
  if (failures == OtherUserUnavailable) GTEST_SKIP() << "cannot become nobody here";
  if (failures == 101) GTEST_SKIP() << "this user can still read the locked file";
  EXPECT_EQ(failures, 0) << "failed checks, as bits: 1 locked file, 2 file in a listless "
                            "folder, 4 free name there, 8/16 closed folder";
}

// A word the shell gives is a path when it names an entry of any kind as written, or
// its text before a later '/' names a folder; what it names is told through links.
TEST_F(DirectorySearch, AWrittenPathIsWhatItNamesAsWritten) {
  tree.write("odd\\name.txt", "x");
  WorkingDirectory here(tree.root);
  const struct {
    std::string word;
    bool path;
    PathKind kind;
  } cases[] = {
      {"REPORT.TXT", true, PathKind::RegularFile},
      {"A B.TXT", true, PathKind::RegularFile},
      {"LINK.TXT", true, PathKind::RegularFile},
      {"odd\\name.txt", true, PathKind::RegularFile},
      {"./REPORT.TXT", true, PathKind::RegularFile},
      {tree.path("REPORT.TXT"), true, PathKind::RegularFile},
      {"DIR.TXT", true, PathKind::Folder},
      {"DIR.TXT/", true, PathKind::Folder},
      {"FIFO.TXT", true, PathKind::OtherFile},
      {"DEAD.TXT", true, PathKind::Missing},         // a link to nothing
      {"DIR.TXT/A.TXT/E", true, PathKind::Missing},  // in a folder that exists
      {tree.path("NOPE.TXT"), true, PathKind::Missing},
      {tree.path("NOPE.TXT/E"), true, PathKind::Missing},
      {"report.txt", false, PathKind::Missing},  // no case-blind look-up
      {".\\REPORT.TXT", false, PathKind::Missing},
      {"REPORT.TXT/E", false, PathKind::Missing},  // a file is no folder
      {"NOPE/A.TXT", false, PathKind::Missing},
      {"/E/H", false, PathKind::Missing},
      {"/", true, PathKind::Folder},
      {"", false, PathKind::Missing},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isWrittenPath(c.word), c.path) << c.word;
    EXPECT_EQ(pathKindOf(c.word), c.kind) << c.word;
  }
}

}  // namespace

namespace {

// One folder of a walk down a tree: its matching files and the folders it enters, both
// in search order, from one listing; hidden folders and links to folders are left.
TEST(FolderSearch, GivesTheFilesAndTheFoldersAWalkEnters) {
  TempTree tree;
  for (const char* folder : {"old", "Archive", ".hidden", "zz"}) tree.makeDirectory(folder);
  tree.write("b.txt", "");
  tree.write("A.TXT", "");
  tree.write("a.txt", "");
  tree.write("notes.doc", "");
  tree.write("meeting-notes.txt", "");
  tree.write(".h.txt", "");
  ASSERT_EQ(symlink("old", tree.path("link").c_str()), 0);
  ASSERT_EQ(symlink("b.txt", tree.path("C.TXT").c_str()), 0);
  ASSERT_EQ(mkfifo(tree.path("P.TXT").c_str(), 0600), 0);
  const struct {
    const char* pattern;
    std::vector<std::string> files;
    int code;
  } cases[] = {
      {"*.TXT", {"A.TXT", "a.txt", "b.txt", "C.TXT"}, SearchFound},
      {"*.*", {"A.TXT", "a.txt", "b.txt", "C.TXT", "notes.doc"}, SearchFound},
      {"MEETING-NOTES.TXT", {"meeting-notes.txt"}, SearchFound},
      {"*.XYZ", {}, SearchFileNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    SearchRecord search;
    std::vector<std::string> subfolders;
    DirectoryListings listings;
    EXPECT_EQ(findInFolder(search, tree.root, c.pattern, subfolders, &listings), c.code);
    EXPECT_EQ(search.matches, c.files);
    EXPECT_EQ(subfolders, (std::vector<std::string>{"Archive", "old", "zz"}));
    EXPECT_EQ(search.folder, tree.root);
  }
  SearchRecord search;
  std::vector<std::string> subfolders{"stale"};
  EXPECT_EQ(findInFolder(search, tree.path("nothing"), "*.TXT", subfolders), SearchPathNotFound);
  EXPECT_EQ(search.listError, ENOENT);
  EXPECT_TRUE(subfolders.empty());
}

}  // namespace

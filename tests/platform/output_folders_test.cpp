// The folder named for the outputs and the folders made below it: made as needed
// with the umask's mode, the named folder followed as named, and never a link or a
// file in the place of a folder below it.

#include "platform/output_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <unordered_set>

#include "platform/file_error.h"
#include "temp_tree.h"

namespace {

mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode;
}

TEST(OutputFolders, MakesTheFolderAndTheFoldersBelowAsNeeded) {
  TempTree tree;
  const mode_t previous = umask(027);
  OutputFolders folders;
  folders.root = tree.path("new/clean");  // a folder on the way is missing too
  EXPECT_FALSE(isOutputRoot(folders, tree.root));
  makeOutputFolder(folders, "a/b");
  umask(previous);
  for (const char* made : {"new", "new/clean", "new/clean/a", "new/clean/a/b"}) {
    SCOPED_TRACE(made);
    EXPECT_TRUE(S_ISDIR(modeOf(tree.path(made))));
    EXPECT_EQ(modeOf(tree.path(made)) & 0777, 0750u);
  }
  EXPECT_TRUE(isOutputRoot(folders, tree.path("new/clean")));
  EXPECT_TRUE(isOutputRoot(folders, tree.path("new/clean/")));
  EXPECT_FALSE(isOutputRoot(folders, tree.path("new/clean/a")));
  // Made once a run: a second call for the same folder asks the system nothing.
  ASSERT_EQ(rmdir(tree.path("new/clean/a/b").c_str()), 0);
  makeOutputFolder(folders, "a/b");
  EXPECT_NE(access(tree.path("new/clean/a/b").c_str(), F_OK), 0);
}

// The folders the run made itself are told apart from those that were there, whose
// names may be anything: only a made one is known to hold nothing but the run's own.
TEST(OutputFolders, TellsTheFoldersItMadeFromThoseItFound) {
  TempTree tree;
  tree.makeDirectory("clean");
  tree.makeDirectory("clean/old");
  OutputFolders folders;
  folders.root = tree.path("clean");
  makeOutputFolder(folders, "old/new");
  makeOutputFolder(folders, "fresh");
  EXPECT_EQ(folders.madeEmpty, (std::unordered_set<std::string>{"old/new", "fresh"}));
}

// The folder as the user named it may be a link (followed); below it, a link or a
// file where a folder belongs fails the outputs of that folder alone, and nothing is
// made where the link points.
TEST(OutputFolders, NeverFollowsALinkBelowTheFolderNamed) {
  TempTree tree;
  tree.makeDirectory("real");
  tree.makeDirectory("elsewhere");
  ASSERT_EQ(symlink("real", tree.path("named").c_str()), 0);
  ASSERT_EQ(symlink("../elsewhere", tree.path("real/a").c_str()), 0);
  tree.write("real/f", "");
  OutputFolders folders;
  folders.root = tree.path("named");
  makeOutputFolder(folders, "");
  makeOutputFolder(folders, "b");
  EXPECT_TRUE(S_ISDIR(modeOf(tree.path("real/b"))));
  const struct {
    const char* below;
    const char* systemText;
  } cases[] = {
      {"a", "a symbolic link, not followed"},
      {"a/x", "a symbolic link, not followed"},
      {"f/x", "not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.below);
    try {
      makeOutputFolder(folders, c.below);
      ADD_FAILURE() << "made through " << c.below;
    } catch (const FileError& error) {
      EXPECT_EQ(error.failure, "Path/File access error");
      EXPECT_EQ(error.systemText, c.systemText);
      EXPECT_EQ(error.concerns, ErrorConcerns::OutputName);
    }
  }
  EXPECT_NE(access(tree.path("elsewhere/x").c_str(), F_OK), 0);
}

// The named folder itself cannot be made: an error of the output folder, which
// would meet every output.
TEST(OutputFolders, AFolderNamedThatCannotBeMadeIsAnErrorOfTheOutputFolder) {
  TempTree tree;
  tree.write("file", "");
  const struct {
    const char* root;
    const char* failure;
  } cases[] = {
      {"file", "Path/File access error"},
      {"file/below", "Path/File access error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    OutputFolders folders;
    folders.root = tree.path(c.root);
    try {
      makeOutputFolder(folders, "a");
      ADD_FAILURE() << "made " << c.root;
    } catch (const FileError& error) {
      EXPECT_EQ(error.failure, c.failure);
      EXPECT_EQ(error.concerns, ErrorConcerns::NotKnown);
    }
  }
}

}  // namespace

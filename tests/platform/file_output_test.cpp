// Outputs written aside and put in place: modes, links at the output name, what a
// failed run leaves, two runs into one name, and the same-file guard.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dos_lookup.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/file_output.h"
#include "temp_tree.h"

namespace {

mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

bool isLink(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Only the files the test made: no copy aside is left over.
std::size_t entriesIn(const std::string& directory) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    (void)entry;
    ++count;
  }
  return count;
}

void writeAll(FileHandle& file, const std::string& bytes) {
  ASSERT_EQ(writeBytes(file, bytes.data(), bytes.size()), bytes.size());
}

struct Umask {
  mode_t previous;
  explicit Umask(mode_t mask) : previous(umask(mask)) {}
  ~Umask() { umask(previous); }
};

class OutputAsideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.write("IN.TXT", "input\r\n");
    input = openForReading(tree.path("IN.TXT"));
  }
  void TearDown() override { closeFile(input); }

  // Writes `bytes` aside for OUT.TX@ and settles it (or abandons it when `fail`).
  void writeOutput(const std::string& bytes, bool fail) {
    OutputAside aside;
    FileHandle out = createOutputAside(tree.path("OUT.TX@"), input, aside);
    EXPECT_FALSE(aside.asidePath.empty());
    EXPECT_EQ(aside.asidePath.rfind(tree.root + "/.", 0), 0u) << "aside in the output's directory";
    writeAll(out, bytes);
    closeWrittenFile(out);
    if (fail)
      abandonOutput(aside);
    else
      settleOutput(aside);
  }

  TempTree tree;
  FileHandle input;
};

TEST_F(OutputAsideTest, NewOutputTakesTheInputModeLessTheUmask) {
  Umask mask(022);
  struct Case {
    mode_t input;
    mode_t output;
  } cases[] = {{0600, 0600}, {0644, 0644}, {0666, 0644}, {0640, 0640}, {0755, 0755}};
  for (const Case& c : cases) {
    ASSERT_EQ(chmod(tree.path("IN.TXT").c_str(), c.input), 0);
    std::filesystem::remove(tree.path("OUT.TX@"));
    writeOutput("new\r\n", false);
    EXPECT_EQ(modeOf(tree.path("OUT.TX@")), c.output) << std::oct << c.input;
  }
}

TEST_F(OutputAsideTest, ReplacedOutputKeepsItsOwnMode) {
  Umask mask(022);
  tree.write("OUT.TX@", "old");
  ASSERT_EQ(chmod(tree.path("OUT.TX@").c_str(), 0640), 0);
  ASSERT_EQ(chmod(tree.path("IN.TXT").c_str(), 0600), 0);
  writeOutput("new\r\n", false);
  EXPECT_EQ(tree.read("OUT.TX@"), "new\r\n");
  EXPECT_EQ(modeOf(tree.path("OUT.TX@")), 0640u);
}

TEST_F(OutputAsideTest, WhatAFailedRunLeaves) {
  // A new output keeps the lines written before the failure; an existing output stays
  // as it was. Either way no copy is left aside.
  writeOutput("partial\r\n", true);
  EXPECT_EQ(tree.read("OUT.TX@"), "partial\r\n");
  writeOutput("second\r\n", true);
  EXPECT_EQ(tree.read("OUT.TX@"), "partial\r\n");
  EXPECT_EQ(entriesIn(tree.root), 2u);
}

TEST_F(OutputAsideTest, NothingIsAtTheNameUntilTheOutputIsComplete) {
  tree.write("OUT.TX@", "old");
  OutputAside aside;
  FileHandle out = createOutputAside(tree.path("OUT.TX@"), input, aside);
  writeAll(out, "new\r\n");
  EXPECT_EQ(tree.read("OUT.TX@"), "old");
  closeWrittenFile(out);
  settleOutput(aside);
  EXPECT_EQ(tree.read("OUT.TX@"), "new\r\n");
  EXPECT_EQ(entriesIn(tree.root), 2u);
}

TEST_F(OutputAsideTest, LinksAtTheOutputNameAreReplacedNeverWrittenThrough) {
  tree.makeDirectory("elsewhere");
  tree.write("elsewhere/precious", "precious");
  struct Case {
    const char* label;
    const char* target;
    const char* leftThere;  // what the link's target holds afterwards, "" for nothing
  } cases[] = {
      {"link to a file", "elsewhere/precious", "precious"},
      {"dangling link", "elsewhere/nothing", ""},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(tree.path("OUT.TX@"));
    ASSERT_EQ(symlink(tree.path(c.target).c_str(), tree.path("OUT.TX@").c_str()), 0);
    OutputAside aside;
    FileHandle out = createOutputAside(tree.path("OUT.TX@"), input, aside);
    EXPECT_TRUE(aside.replaces) << c.label;
    writeAll(out, "new\r\n");
    closeWrittenFile(out);
    settleOutput(aside);
    EXPECT_FALSE(isLink(tree.path("OUT.TX@"))) << c.label;
    EXPECT_EQ(tree.read("OUT.TX@"), "new\r\n") << c.label;
    EXPECT_EQ(std::filesystem::exists(tree.path(c.target)), *c.leftThere != '\0') << c.label;
    if (*c.leftThere) {
      EXPECT_EQ(tree.read(c.target), c.leftThere) << c.label;
    }
  }
}

TEST_F(OutputAsideTest, ANewOutputNeverReplacesAFileMadeMeanwhile) {
  OutputAside aside;
  FileHandle out = createOutputAside(tree.path("OUT.TX@"), input, aside);
  EXPECT_FALSE(aside.replaces);
  writeAll(out, "mine\r\n");
  closeWrittenFile(out);
  tree.write("OUT.TX@", "theirs");  // another run put its output there first
  try {
    settleOutput(aside);
    ADD_FAILURE() << "settled over a file made meanwhile";
  } catch (const FileError& error) {
    EXPECT_EQ(error.failure, "Path/File access error");
  }
  EXPECT_EQ(tree.read("OUT.TX@"), "theirs");
  EXPECT_EQ(entriesIn(tree.root), 2u);
}

TEST_F(OutputAsideTest, TheInputItselfOrAFolderIsNeverTakenForTheOutput) {
  ASSERT_EQ(symlink(tree.path("IN.TXT").c_str(), tree.path("LINK.TX@").c_str()), 0);
  ASSERT_EQ(link(tree.path("IN.TXT").c_str(), tree.path("HARD.TX@").c_str()), 0);
  tree.makeDirectory("DIR.TX@");
  struct Case {
    const char* name;
    const char* failure;
  } cases[] = {{"IN.TXT", "File already open"},
               {"LINK.TX@", "File already open"},
               {"HARD.TX@", "File already open"},
               {"DIR.TX@", "Path/File access error"},
               {"NOPE/OUT.TX@", "Path not found"}};
  for (const Case& c : cases) {
    OutputAside aside;
    try {
      FileHandle out = createOutputAside(tree.path(c.name), input, aside);
      closeFile(out);
      ADD_FAILURE() << c.name << " was opened";
    } catch (const FileError& error) {
      EXPECT_EQ(error.failure, c.failure) << c.name;
    }
  }
  EXPECT_EQ(tree.read("IN.TXT"), "input\r\n");
  EXPECT_EQ(entriesIn(tree.root), 4u);
}

TEST(InputOpen, OnlyARegularFileIsReadAndNothingBlocks) {
  TempTree tree;
  ASSERT_EQ(mkfifo(tree.path("PIPE.TXT").c_str(), 0644), 0);
  tree.makeDirectory("DIR.TXT");
  for (const char* name : {"PIPE.TXT", "DIR.TXT", "/dev/null"}) {
    std::string path = name[0] == '/' ? std::string(name) : tree.path(name);
    try {
      FileHandle file = openForReading(path);
      closeFile(file);
      ADD_FAILURE() << name << " was opened for reading";
    } catch (const FileError& error) {
      EXPECT_EQ(error.failure, "Path/File access error") << name;
    }
  }
}

TEST(DirectoryListingsTest, ListedOnceAndTheRunsOwnNamesKnown) {
  TempTree tree;
  tree.write("Report.TX@", "old");
  DirectoryListings listings;
  EXPECT_EQ(resolveDosName(tree.path("REPORT.TX@")), tree.path("Report.TX@"));
  // A name another program makes after the listing is not seen by case ...
  tree.write("other.tx@", "x");
  EXPECT_EQ(resolveDosName(tree.path("OTHER.TX@")), tree.path("OTHER.TX@"));
  // ... but by its exact name, and the names the run makes are known at once.
  EXPECT_EQ(resolveDosName(tree.path("other.tx@")), tree.path("other.tx@"));
  tree.write("made.tx@", "x");
  noteCreatedName(tree.path("made.tx@"));
  EXPECT_EQ(resolveDosName(tree.path("MADE.TX@")), tree.path("made.tx@"));
  // A listed name that has gone is not given out.
  std::filesystem::remove(tree.path("Report.TX@"));
  EXPECT_EQ(resolveDosName(tree.path("REPORT.TX@")), tree.path("REPORT.TX@"));
}

}  // namespace

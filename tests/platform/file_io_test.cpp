// Opening, the same-file check before the output is emptied, reads, writes, sizes.

#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "other_user.h"
#include "platform/closed_pipe.h"
#include "platform/dos_lookup.h"
#include "platform/file_error.h"
#include "platform/file_output.h"
#include "temp_tree.h"

namespace {

// The failure of an open, or "" when it opened.
std::string openFailure(const std::function<FileHandle()>& open) {
  // Only a FileError is turned into a name; any other exception leaves the helper and fails the
  // test. The open really takes place, so passing createForWriting here can make a file.
  try {
    FileHandle file = open();
    closeFile(file);
    return "";
  } catch (const FileError& error) {
    return error.failure;
  }
}

// The output's copy for `path` as a run makes it, for an input at `inputPath`; the
// copy's name is given up should it open. Gives the failure, or "" when it opened.
std::string asideFailure(const std::string& inputPath, const std::string& path,
                         OutputPlacement placement) {
  FileHandle input = openForReading(inputPath);
  OutputAside aside;
  const std::string failure = openFailure([&] {
    FileHandle copy = createOutputAside(path, input, aside, placement);
    return copy;
  });
  if (failure.empty()) abandonOutput(aside);
  closeFile(input);
  return failure;
}

struct SameFileCase {
  const char* label;
  // Runs before the working directory changes, so it must build its paths from the tree. It does
  // nothing where the input's own name, or no file at all, is wanted.
  std::function<void(const TempTree&)> makeOutput;  // makes OUT.TX@ from NAME.TX@
  const char* outputName;
  bool same;
};

TEST(SameFile, SeesTheInputThroughEveryKindOfName) {
  const SameFileCase cases[] = {
      {"the input's own name", [](const TempTree&) {}, "NAME.TX@", true},
      {"another case", [](const TempTree&) {}, "name.tx@", true},
      {"a hard link",
       [](const TempTree& t) {
         ASSERT_EQ(link(t.path("NAME.TX@").c_str(), t.path("OUT.TX@").c_str()), 0);
       },
       "OUT.TX@", true},
      {"a symbolic link",
       [](const TempTree& t) { ASSERT_EQ(symlink("NAME.TX@", t.path("OUT.TX@").c_str()), 0); },
       "OUT.TX@", true},
      {"a link to a link",
       [](const TempTree& t) {
         ASSERT_EQ(symlink("NAME.TX@", t.path("MID").c_str()), 0);
         ASSERT_EQ(symlink(t.path("MID").c_str(), t.path("OUT.TX@").c_str()), 0);
       },
       "OUT.TX@", true},
      {"a copy", [](const TempTree& t) { t.write("OUT.TX@", "line one\r\n"); }, "OUT.TX@", false},
      {"a new file", [](const TempTree&) {}, "OUT.TX@", false},
  };
  for (const SameFileCase& c : cases) {
    TempTree tree;
    tree.write("NAME.TX@", "line one\r\n");
    c.makeOutput(tree);
    WorkingDirectory here(tree.root);
    FileHandle input = openForReading("NAME.TX@");
    // The output's path as the case-blind look-up gives it; read, not written, where it
    // exists: a name that is the input must not empty it.
    const std::string outputPath = lookUpInFolder("", c.outputName).path;
    const bool exists = openFailure([&] { return openForReading(outputPath); }).empty();
    OutputAside aside;
    FileHandle output = exists ? openForReading(outputPath)
                               : createOutputAside(outputPath, input, aside, OutputPlacement::New);
    EXPECT_EQ(sameFile(input, output), c.same) << c.label;
    closeFile(output);
    if (!exists) abandonOutput(aside);
    closeFile(input);
    EXPECT_EQ(tree.read("NAME.TX@"), "line one\r\n") << c.label;  // never emptied
  }
}

// The path the case-blind look-up gives is the existing name: the copy replaces it, and
// no second file is made.
TEST(OutputPath, TakesThePathTheLookUpGave) {
  TempTree tree;
  tree.write("IN.TXT", "input\r\n");
  tree.write("REPORT.TX@", "old contents");
  {
    WorkingDirectory here(tree.root);
    FileHandle input = openForReading("IN.TXT");
    OutputAside aside;
    FileHandle output = createOutputAside(lookUpInFolder("", "report.tx@").path, input, aside,
                                          OutputPlacement::Replace);
    writeBytes(output, "A\r\n", 3);
    closeWrittenFile(output);
    EXPECT_EQ(settleOutput(aside), SettleResult::Placed);
    closeFile(input);
  }
  EXPECT_EQ(tree.read("REPORT.TX@"), "A\r\n");
  struct stat info;
  EXPECT_NE(lstat(tree.path("report.tx@").c_str(), &info), 0) << "a second file was made";
}

TEST(OpenErrors, NameTheFailure) {
  TempTree tree;
  tree.write("A.TXT", "x");
  tree.makeDirectory("DIR");
  std::string root = tree.root;
  struct OpenCase {
    std::string label;
    std::function<FileHandle()> open;
    std::string failure;
  };
  const OpenCase cases[] = {
      {"missing file", [&] { return openForReading(root + "/NONE.TXT"); }, "File not found"},
      {"missing folder", [&] { return openForReading(root + "/NOPE/A.TXT"); }, "Path not found"},

      {"a file used as a folder", [&] { return openForReading(root + "/A.TXT/B.TXT"); },
       "Path not found"},
      {"read a folder", [&] { return openForReading(root + "/DIR"); }, "Path/File access error"},
      // A path is opened as it stands: the case-blind look-up is the resolver's.
      {"another case", [&] { return openForReading(root + "/a.txt"); }, "File not found"},
      {"a backslash is a byte", [&] { return openForReading(root + "\\A.TXT"); }, "File not found"},
      {"the path the resolver gave",
       [&] { return openForReading(resolveDosName(root + "\\a.txt")); }, ""},
  };
  for (const OpenCase& c : cases) EXPECT_EQ(openFailure(c.open), c.failure) << c.label;
  // An output is made aside in its folder, and only a file is replaced.
  EXPECT_EQ(asideFailure(root + "/A.TXT", root + "/NOPE/A.TX@", OutputPlacement::New),
            "Path not found");
  EXPECT_EQ(asideFailure(root + "/A.TXT", root + "/DIR", OutputPlacement::Replace),
            "Path/File access error");
}

// Inputs opened folder by folder: the first of a folder by its path, the next ones by
// name in the folder held; each fails as an open by its path does, and a folder that
// went away gives way to what its path names now.
TEST(OpenErrors, TheFolderHeldServesItsInputsAndGivesWayToThePath) {
  TempTree tree;
  tree.makeDirectory("D");
  tree.makeDirectory("E");
  tree.write("D/A.TXT", "a");
  tree.write("D/B.TXT", "b");
  tree.makeDirectory("D/SUB");
  tree.write("E/C.TXT", "c");
  HeldFolder held;
  auto open = [&](const std::string& relative) {
    return openForReading(tree.path(relative), relative, held);
  };
  auto firstByte = [&](const std::string& relative) {
    FileHandle file = open(relative);
    char byte = 0;
    EXPECT_EQ(readBytes(file, &byte, 1), 1u) << relative;
    closeFile(file);
    return std::string(1, byte);
  };
  EXPECT_EQ(firstByte("D/A.TXT"), "a");
  EXPECT_EQ(held.fd, -1) << "a folder's first input spends no open on the folder";
  EXPECT_EQ(firstByte("D/B.TXT"), "b");
  EXPECT_GE(held.fd, 0) << "the folder is held from its second input on";
  const struct {
    const char* relative;
    const char* failure;
  } failures[] = {{"D/NONE.TXT", "File not found"}, {"D/SUB", "Path/File access error"}};
  for (const auto& c : failures)
    EXPECT_EQ(openFailure([&] { return open(c.relative); }), c.failure) << c.relative;
  std::filesystem::remove_all(tree.path("D"));
  tree.makeDirectory("D");
  tree.write("D/B.TXT", "n");
  EXPECT_EQ(firstByte("D/B.TXT"), "n") << "the folder held went away";
  EXPECT_EQ(firstByte("E/C.TXT"), "c");
  EXPECT_EQ(held.path, tree.path("E"));
}

TEST(OpenErrors, KeepTheNameAsGivenAndTheSystemText) {
  TempTree tree;
  WorkingDirectory here(tree.root);
  try {
    openForReading("REPORT.TXT");
    // Without this the test would pass if the open succeeded, since the message is checked only in
    // the handler.
    FAIL() << "opened a missing file";
  } catch (const FileError& error) {
    EXPECT_EQ(error.message(),
              "linesweep: File not found: opening REPORT.TXT (No such file or directory)");
  }
}

TEST(OpenErrors, PermissionDeniedForAnUnreadableInputAndALockedFolder) {
  TempTree tree;
  tree.write("SECRET.TXT", "x");
  ASSERT_EQ(chmod(tree.path("SECRET.TXT").c_str(), 0), 0);
  tree.write("IN.TXT", "x");
  ASSERT_EQ(chmod(tree.path("IN.TXT").c_str(), 0644), 0);
  tree.makeDirectory("RO");
  ASSERT_EQ(chmod(tree.path("RO").c_str(), 0555), 0);
  ASSERT_EQ(chmod(tree.root.c_str(), 0755), 0);
  int failures = runAsOtherUser([&] {
    int failed = 0;
    if (openFailure([&] { return openForReading(tree.path("SECRET.TXT")); }) != "Permission denied")
      failed |= 1;
    if (asideFailure(tree.path("IN.TXT"), tree.path("RO/OUT.TX@"), OutputPlacement::New) !=
        "Permission denied")
      failed |= 2;
    return failed;
  });
  if (failures == OtherUserUnavailable) GTEST_SKIP() << "cannot become nobody here";
  EXPECT_EQ(failures, 0) << "failed checks, as bits: 1 unreadable input, 2 read-only folder";
}

// The eight bytes include CR and LF, which are passed on unchanged. A five-byte buffer gets five,
// then three, then zero: a short count is no error, and zero marks the end.
TEST(ReadBytes, ReadsToTheEndThenGivesZero) {
  TempTree tree;
  tree.write("IN.TXT", "abc\r\ndef");
  FileHandle input = openForReading(tree.path("IN.TXT"));
  EXPECT_EQ(fileSize(input), 8);
  char buffer[5];
  EXPECT_EQ(readBytes(input, buffer, sizeof buffer), 5u);
  // The buffer has no terminating NUL, so the length must be given.
  EXPECT_EQ(std::string(buffer, 5), "abc\r\n");
  EXPECT_EQ(readBytes(input, buffer, sizeof buffer), 3u);
  EXPECT_EQ(readBytes(input, buffer, sizeof buffer), 0u);
  closeFile(input);
  closeFile(input);  // a second close does nothing
  EXPECT_FALSE(input.isOpen());
}

TEST(ReadBytes, AShortReadAtTheSizeTheOpenSawIsTheEnd) {
  // A small file costs one read: one that came back short at the size its open saw
  // found the end of the file as it was then, and no read is made to be told again.
  // A read that filled its buffer tells nothing of the end: the next one asks.
  struct Case {
    const char* label;
    size_t buffer;
    std::vector<size_t> reads;  // what each read gives after "def" is appended
  } cases[] = {
      {"short at the size", 8, {3, 0, 0}},
      {"buffer filled at the size", 3, {3, 3, 0}},
      {"buffers filled before the size", 2, {2, 2, 2, 0}},
  };
  for (const Case& c : cases) {
    TempTree tree;
    tree.write("IN.TXT", "abc");
    FileHandle input = openForReading(tree.path("IN.TXT"));
    std::vector<char> buffer(c.buffer);
    std::vector<size_t> got;
    got.push_back(readBytes(input, buffer.data(), buffer.size()));
    tree.write("IN.TXT", "abcdef");  // grows once the first read is done
    for (size_t i = 1; i < c.reads.size(); ++i)
      got.push_back(readBytes(input, buffer.data(), buffer.size()));
    EXPECT_EQ(got, c.reads) << c.label;
    closeFile(input);
  }
}

// An output name that is a fifo with no reader is never opened, so nothing waits for a
// reader: the copy made aside replaces it, as it would a link.
TEST(OpenErrors, AFifoWithNoReaderIsReplacedInsteadOfBlocking) {
  TempTree tree;
  tree.write("IN.TXT", "x");
  ASSERT_EQ(mkfifo(tree.path("PIPE.TX@").c_str(), 0644), 0);
  FileHandle input = openForReading(tree.path("IN.TXT"));
  OutputAside aside;
  FileHandle output =
      createOutputAside(tree.path("PIPE.TX@"), input, aside, OutputPlacement::Replace);
  writeBytes(output, "A\r\n", 3);
  closeWrittenFile(output);
  EXPECT_EQ(settleOutput(aside), SettleResult::Placed);
  closeFile(input);
  struct stat info;
  ASSERT_EQ(lstat(tree.path("PIPE.TX@").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(tree.read("PIPE.TX@"), "A\r\n");
}

// Written as standard output is, through the descriptor the program was given.
TEST(WriteBytes, AFullDiskGivesAShortCount) {
  FileHandle output{open("/dev/full", O_WRONLY | O_CLOEXEC), "/dev/full"};
  ASSERT_TRUE(output.isOpen()) << "this test needs /dev/full";
  EXPECT_EQ(writeBytes(output, "line\r\n", 6), 0u);
  closeFile(output);
}

// A write to a pipe whose reader has gone fails (SIGPIPE is ignored, as the run ignores
// it) with an error that keeps its errno, so that the run can end as a closed pipe ends;
// no other write failure, and none of the program's own, is taken for one.
TEST(WriteBytes, APipeWithoutItsReaderIsAClosedPipe) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  void (*before)(int) = signal(SIGPIPE, SIG_IGN);
  FileHandle output{ends[1], "standard output"};
  try {
    writeBytes(output, "line\r\n", 6);
    ADD_FAILURE() << "the write went through";
  } catch (const FileError& error) {
    EXPECT_EQ(error.systemError, EPIPE);
    EXPECT_TRUE(isClosedPipe(error));
    EXPECT_EQ(error.message(),
              "linesweep: Path/File access error: writing standard output (Broken pipe)");
  }
  signal(SIGPIPE, before);
  closeFile(output);
  EXPECT_FALSE(isClosedPipe(fileErrorFromErrno(ENOSPC, "writing", "standard output")));
  EXPECT_FALSE(isClosedPipe(fileErrorFromErrno(EIO, "writing", "standard output")));
  EXPECT_FALSE(isClosedPipe(FileError{"Disk full", "writing", "A.TX@", "No space left on device"}));
}

}  // namespace

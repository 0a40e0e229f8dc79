#include "text_files.h"

#include <cerrno>
#include <cstring>

#include "platform/file_error.h"

namespace {

TEST(LineWriter, EachLineEndsInCRLFAndNothingIsAdded) {
  const std::vector<std::string> lines = {"abc", "", "x\ny\r", std::string(40000, 'z'), "\x1a"};
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";
  TextTempDir dir;
  for (size_t blockSize : testBlockSizes()) {
    {
      LineWriter writer(createForWriting(dir.path("out")), blockSize);
      for (const std::string& line : lines) writer.writeLine(line);
      EXPECT_EQ(writer.size(), static_cast<int64_t>(expected.size()));
    }
    EXPECT_EQ(dir.read("out"), expected) << "blocks of " << blockSize;
  }
}

TEST(LineWriter, NoLinesGiveAnEmptyFile) {
  TextTempDir dir;
  dir.write("out", "old contents");
  {
    LineWriter writer(createForWriting(dir.path("out")));
    EXPECT_EQ(writer.size(), 0);
    writer.close();
  }
  EXPECT_EQ(dir.read("out"), "");
}

TEST(LineWriter, SizeFlushesWhatIsBuffered) {
  TextTempDir dir;
  LineWriter writer(createForWriting(dir.path("out")), 1024);
  writer.writeLine("abc");
  EXPECT_EQ(dir.read("out"), "");  // still in the block
  EXPECT_EQ(writer.size(), 5);
  EXPECT_EQ(dir.read("out"), "abc\r\n");
}

TEST(LineWriter, DestructorFlushesAndCloseFlushes) {
  TextTempDir dir;
  { LineWriter(createForWriting(dir.path("a"))).writeLine("kept"); }
  EXPECT_EQ(dir.read("a"), "kept\r\n");
  LineWriter writer(createForWriting(dir.path("b")));
  writer.writeLine("kept");
  writer.close();
  EXPECT_EQ(dir.read("b"), "kept\r\n");
}

void expectDiskFull(const FileError& error, const std::string& name) {
  EXPECT_EQ(error.failure, "Disk full");
  EXPECT_EQ(error.action, "writing");
  EXPECT_EQ(error.fileName, name);
  EXPECT_EQ(error.systemText, std::strerror(ENOSPC));
}

// /dev/full takes nothing: the failure comes from whichever call writes the block.
TEST(LineWriter, AFullDeviceIsDiskFull) {
  try {
    LineWriter writer(createForWriting("/dev/full"));
    writer.writeLine("abc");
    writer.size();
    ADD_FAILURE() << "size() flushed onto /dev/full";
  } catch (const FileError& error) {
    expectDiskFull(error, "/dev/full");
  }
  try {
    LineWriter writer(createForWriting("/dev/full"), 8);
    for (int i = 0; i < 10; ++i) writer.writeLine("abc");
    ADD_FAILURE() << "writeLine flushed onto /dev/full";
  } catch (const FileError& error) {
    expectDiskFull(error, "/dev/full");
  }
  try {
    LineWriter writer(createForWriting("/dev/full"));
    writer.writeLine("abc");
    writer.close();
    ADD_FAILURE() << "close() flushed onto /dev/full";
  } catch (const FileError& error) {
    expectDiskFull(error, "/dev/full");
  }
}

TEST(LineWriter, DestructorNeverThrows) {
  EXPECT_NO_THROW({
    LineWriter writer(createForWriting("/dev/full"));
    writer.writeLine("lost");
  });
}

// A disk that takes part of a block: a child process with a file size limit writes
// past it; the output keeps exactly what the disk took and the error is Disk full.
TEST(LineWriter, APartialWriteKeepsWhatTheDiskTook) {
  TextTempDir dir;
  const std::string name = dir.path("out");
  const std::string line(98, 'x');
  const off_t limit = 1000;
  EXPECT_EQ(writeUnderSizeLimit(name, line, 20, limit, 256), 0)
      << "-1: no child, 2: no error, 3: another error, 4: not a FileError";
  std::string expected;
  for (int i = 0; i < 20; ++i) expected += line + "\r\n";
  EXPECT_EQ(dir.read("out"), expected.substr(0, limit));
}

}  // namespace

#include <cerrno>
#include <cstring>

#include "platform/file_error.h"
#include "text_files.h"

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

// A writer told to expect a small output starts with a small block; an output that
// grows past it (written whole, appended, or built in place with room asked for beyond
// the small block) still comes out byte for byte.
TEST(LineWriter, AnOutputLargerThanExpectedComesOutWhole) {
  TextTempDir dir;
  for (int64_t expect : {int64_t{0}, int64_t{100}, int64_t{30000}}) {
    std::string expected;
    {
      LineWriter writer(createForWriting(dir.path("out")), 256 * 1024);
      writer.expectBytes(expect);
      writer.appendBytes("", 0);  // before any block is made
      for (int n = 0; n < 3000; ++n) {
        const std::string line = "line " + std::to_string(n) + std::string(n % 200, '-');
        expected += line + "\r\n";
        if (n % 3 == 0) {
          writer.writeLine(line);
        } else if (n % 3 == 1) {
          writer.appendBytes(line.data(), line.size());
          writer.appendBytes("\r\n", 2);
        } else {
          const size_t ask = n % 2 == 0 ? 100 * 1024 : line.size() + 2;
          char* room = writer.roomFor(ask);
          ASSERT_NE(room, nullptr);
          std::memcpy(room, line.data(), line.size());
          std::memcpy(room + line.size(), "\r\n", 2);
          writer.commit(line.size() + 2);
        }
      }
      EXPECT_EQ(writer.roomFor(256 * 1024 + 1), nullptr);
      EXPECT_EQ(writer.size(), static_cast<int64_t>(expected.size()));
    }
    EXPECT_TRUE(dir.read("out") == expected) << "expecting " << expect;
  }
}

// While lines are still coming, the file grows by whole pages only: the part of a page
// left over waits in the next block, through lines written whole, appended and built
// in place, and every byte is there in order at the end.
TEST(LineWriter, WhileLinesComeTheFileGrowsByWholePages) {
  TextTempDir dir;
  std::string expected;
  {
    LineWriter writer(createForWriting(dir.path("out")), 64 * 1024);
    for (int n = 0; n < 4000; ++n) {
      const std::string line = "line " + std::to_string(n) + std::string(n % 97, '.');
      if (n % 3 == 0) {
        writer.writeLine(line);
      } else if (n % 3 == 1) {
        writer.appendBytes(line.data(), line.size());
        writer.appendBytes("\r\n", 2);
      } else {
        char* out = writer.roomFor(line.size() + 2);
        ASSERT_NE(out, nullptr);
        std::memcpy(out, line.data(), line.size());
        std::memcpy(out + line.size(), "\r\n", 2);
        writer.commit(line.size() + 2);
      }
      expected += line + "\r\n";
      if (n % 8 == 0) {
        ASSERT_EQ(dir.read("out").size() % 4096, 0u) << "after line " << n;
      }
    }
    ASSERT_GT(dir.read("out").size(), 0u);
    // A request for nearly the whole block still finds the room.
    ASSERT_NE(writer.roomFor(64 * 1024), nullptr);
    EXPECT_EQ(writer.size(), static_cast<int64_t>(expected.size()));
  }
  EXPECT_EQ(dir.read("out"), expected);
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

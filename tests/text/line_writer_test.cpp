#include <cerrno>
#include <cstring>
#include <functional>

#include "line_calls.h"
#include "text_runs.h"

namespace {

TEST(LineWriter, EachLineEndsInCRLFAndNothingIsAdded) {
  const std::vector<std::string> lines = {"abc", "", "x\ny\r", std::string(40000, 'z'), "\x1a"};
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";
  for (size_t blockSize : testBlockSizes()) {
    MemoryOutput output;
    {
      LineWriter writer(memorySink(output), blockSize);
      for (const std::string& line : lines) writeLine(writer, line);
      EXPECT_EQ(writer.size(), static_cast<int64_t>(expected.size()));
    }
    EXPECT_EQ(output.bytes, expected) << "blocks of " << blockSize;
  }
}

// A writer told to expect a small output starts with a small block; an output that
// grows past it (written whole, appended, or built in place with room asked for beyond
// the small block) still comes out byte for byte.
TEST(LineWriter, AnOutputLargerThanExpectedComesOutWhole) {
  for (int64_t expect : {int64_t{0}, int64_t{100}, int64_t{30000}}) {
    std::string expected;
    MemoryOutput output;
    {
      LineWriter writer(memorySink(output), 256 * 1024);
      writer.expectBytes(expect, expect);
      writer.appendBytes("", 0);  // before any block is made
      for (int n = 0; n < 3000; ++n) {
        const std::string line = "line " + std::to_string(n) + std::string(n % 200, '-');
        expected += line + "\r\n";
        if (n % 3 == 0) {
          writeLine(writer, line);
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
    EXPECT_TRUE(output.bytes == expected) << "expecting " << expect;
  }
}

// While lines are still coming, the file grows by whole pages only: the part of a page
// left over waits in the next block, through lines written whole, appended and built
// in place, and every byte is there in order at the end.
TEST(LineWriter, WhileLinesComeTheFileGrowsByWholePages) {
  std::string expected;
  MemoryOutput output;
  {
    LineWriter writer(memorySink(output), 64 * 1024);
    for (int n = 0; n < 4000; ++n) {
      const std::string line = "line " + std::to_string(n) + std::string(n % 97, '.');
      if (n % 3 == 0) {
        writeLine(writer, line);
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
        ASSERT_EQ(output.bytes.size() % 4096, 0u) << "after line " << n;
      }
    }
    ASSERT_GT(output.bytes.size(), 0u);
    // A request for nearly the whole block still finds the room.
    ASSERT_NE(writer.roomFor(64 * 1024), nullptr);
    EXPECT_EQ(writer.size(), static_cast<int64_t>(expected.size()));
  }
  EXPECT_EQ(output.bytes, expected);
}

TEST(LineWriter, NoLinesGiveAnEmptyFile) {
  MemoryOutput output;
  {
    LineWriter writer(memorySink(output));
    EXPECT_EQ(writer.size(), 0);
    writer.close();
  }
  EXPECT_EQ(output.bytes, "");
  EXPECT_EQ(output.closes, 1);
}

TEST(LineWriter, SizeFlushesWhatIsBuffered) {
  MemoryOutput output;
  LineWriter writer(memorySink(output), 1024);
  writeLine(writer, "abc");
  EXPECT_EQ(output.bytes, "");  // still in the block
  EXPECT_EQ(writer.size(), 5);
  EXPECT_EQ(output.bytes, "abc\r\n");
}

// Either way the sink is given up once: closed when close is called (and told what is
// told only then), dropped when the writer goes without it.
TEST(LineWriter, DestructorFlushesAndCloseFlushes) {
  MemoryOutput dropped;
  {
    LineWriter writer(memorySink(dropped));
    writeLine(writer, "kept");
  }
  EXPECT_EQ(dropped.bytes, "kept\r\n");
  EXPECT_EQ(dropped.drops, 1);
  EXPECT_EQ(dropped.closes, 0);
  MemoryOutput closed;
  {
    LineWriter writer(memorySink(closed));
    writeLine(writer, "kept");
    writer.close();
    EXPECT_EQ(closed.bytes, "kept\r\n");
    writer.close();  // a second close does nothing
  }
  EXPECT_EQ(closed.closes, 1);
  EXPECT_EQ(closed.drops, 0);
}

// A failure that the sink tells only at close is thrown by close, as the sink threw it.
TEST(LineWriter, AFailureToldAtCloseIsThrown) {
  MemoryOutput output;
  output.failAtClose = true;
  LineWriter writer(memorySink(output));
  writeLine(writer, "abc");
  try {
    writer.close();
    ADD_FAILURE() << "the failure at close was not told";
  } catch (const FileError& error) {
    EXPECT_EQ(error.message(), memoryIoError("writing", "out.txt").message());
  }
  EXPECT_EQ(output.bytes, "abc\r\n");
  EXPECT_TRUE(output.closedOnce());
}

void expectDiskFull(const FileError& error) {
  EXPECT_EQ(error.failure, "Disk full");
  EXPECT_EQ(error.action, "writing");
  EXPECT_EQ(error.fileName, "out.txt");
  EXPECT_EQ(error.systemText, std::strerror(ENOSPC));
}

// A full disk takes nothing: the failure comes from whichever call writes the block, and
// the sink is given up once.
TEST(LineWriter, AFullDiskIsDiskFull) {
  struct FullCase {
    const char* call;
    size_t blockSize;
    std::function<void(LineWriter&)> write;
  };
  const FullCase cases[] = {
      {"size()", DefaultBlockSize,
       [](LineWriter& writer) {
         writeLine(writer, "abc");
         writer.size();
       }},
      {"appendBytes", 8,
       [](LineWriter& writer) {
         for (int i = 0; i < 10; ++i) writeLine(writer, "abc");
       }},
      {"close()", DefaultBlockSize,
       [](LineWriter& writer) {
         writeLine(writer, "abc");
         writer.close();
       }},
  };
  for (const FullCase& c : cases) {
    MemoryOutput output;
    output.room = 0;
    try {
      LineWriter writer(memorySink(output), c.blockSize);
      c.write(writer);
      ADD_FAILURE() << c.call << " flushed onto a full disk";
    } catch (const FileError& error) {
      expectDiskFull(error);
    }
    EXPECT_TRUE(output.closedOnce()) << c.call;
  }
}

TEST(LineWriter, DestructorNeverThrows) {
  MemoryOutput output;
  output.room = 0;
  EXPECT_NO_THROW({
    LineWriter writer(memorySink(output));
    writeLine(writer, "lost");
  });
  EXPECT_EQ(output.drops, 1);
}

// A disk that takes part of a block: the output keeps exactly what the disk took, the
// error is Disk full, and every later write fails too.
TEST(LineWriter, APartialWriteKeepsWhatTheDiskTook) {
  const std::string line(98, 'x');
  MemoryOutput output;
  output.room = 1000;
  LineWriter writer(memorySink(output), 256);
  try {
    for (int i = 0; i < 20; ++i) writeLine(writer, line);
    writer.close();
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    expectDiskFull(error);
  }
  std::string expected;
  for (int i = 0; i < 20; ++i) expected += line + "\r\n";
  EXPECT_EQ(output.bytes, expected.substr(0, 1000));
  EXPECT_THROW(writeLine(writer, std::string(300, 'y')), FileError);
  EXPECT_TRUE(output.closedOnce());
}

}  // namespace

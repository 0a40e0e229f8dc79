// A large regular file is read ahead and written behind on threads of their own; a
// small one, or anything but a regular file, is read and written as the lines need it.
// Both ways must give the same bytes and fail the same way, at the same place.

#include "text_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/file_error.h"
#include "platform/stop_signal.h"

namespace {

// A handle the other way round from the one the reader or writer expects, so that
// every read (or write) fails with EBADF.
FileHandle wrongWay(const std::string& path, int flags) {
  return FileHandle{::open(path.c_str(), flags | O_CLOEXEC), path};
}

std::string linesOf(size_t count) {
  std::string bytes;
  for (size_t i = 0; i < count; ++i) bytes += "line " + std::to_string(i) + "   \r\n";
  return bytes;
}

// One block or two is read in place; more are read ahead. Either way the first read
// that fails is the error the loop sees, and nothing is made up.
TEST(FileThreads, AFailedReadIsThrownAsTheReaderWouldThrowIt) {
  TextTempDir dir;
  const std::string expected = fileErrorFromErrno(EBADF, "reading", "x").failure;
  for (size_t size : {size_t{10}, size_t{1000}}) {
    dir.write("in.txt", std::string(size, 'a'));
    LineReader reader(wrongWay(dir.path("in.txt"), O_WRONLY), 64);
    try {
      reader.atEnd();
      ADD_FAILURE() << size << " bytes: no error";
    } catch (const FileError& error) {
      EXPECT_EQ(error.failure, expected) << size << " bytes";
      EXPECT_EQ(error.action, "reading");
    }
  }
}

// The writer starts its thread at the first full block of a regular file: a failure
// there is thrown by a later call, the file is closed, and the writer stays usable
// (every call after it fails too, with nothing written behind its back).
TEST(FileThreads, AFailedWriteIsThrownAndTheFileClosed) {
  TextTempDir dir;
  const std::string expected = fileErrorFromErrno(EBADF, "writing", "x").failure;
  for (size_t lines : {size_t{1}, size_t{500}}) {
    dir.write("out.txt", "kept as it was");
    LineWriter writer(wrongWay(dir.path("out.txt"), O_RDONLY), 64);
    std::string failure;
    try {
      for (size_t i = 0; i < lines; ++i) writer.writeLine("some text of a line");
      writer.close();
    } catch (const FileError& error) {
      failure = error.failure;
      EXPECT_EQ(error.action, "writing");
    }
    EXPECT_EQ(failure, expected) << lines << " lines";
    EXPECT_THROW(writer.writeLine(std::string(200, 'x')), FileError);
    EXPECT_EQ(dir.read("out.txt"), "kept as it was");
  }
}

// Many small blocks through both rings, with size() asked on the way: every byte in
// its place and counted.
TEST(FileThreads, ManyBlocksThroughBothThreads) {
  TextTempDir dir;
  const std::string input = linesOf(5000);
  dir.write("in.txt", input);
  std::string expected;
  for (size_t i = 0; i < 5000; ++i) expected += "line " + std::to_string(i) + "\r\n";
  for (size_t blockSize : {size_t{7}, size_t{64}, size_t{4096}}) {
    {
      LineReader reader(openForReading(dir.path("in.txt")), blockSize);
      LineWriter writer(createForWriting(dir.path("out.txt")), blockSize);
      int64_t lines = 0;
      while (!reader.atEnd()) {
        std::string_view line = reader.readLine();
        writer.writeLine(line.substr(0, line.find_last_not_of(' ') + 1));
        if (++lines == 2500) {
          EXPECT_EQ(writer.size(), static_cast<int64_t>(expected.find("line 2500")));
        }
      }
      EXPECT_EQ(reader.size(), static_cast<int64_t>(input.size()));
      EXPECT_EQ(writer.size(), static_cast<int64_t>(expected.size()));
    }
    EXPECT_EQ(dir.read("out.txt"), expected) << "blocks of " << blockSize;
  }
}

// A stop signal while the file is read ahead ends the run at the next block, and the
// lines already written stay written.
TEST(FileThreads, AStopSignalEndsAReadAhead) {
  TextTempDir dir;
  dir.write("in.txt", linesOf(2000));
  {
    LineReader reader(openForReading(dir.path("in.txt")), 256);
    LineWriter writer(createForWriting(dir.path("out.txt")), 256);
    int64_t lines = 0;
    try {
      while (!reader.atEnd()) {
        writer.writeLine(reader.readLine());
        if (++lines == 100) StopSignal = SIGTERM;
      }
      ADD_FAILURE() << "not stopped";
    } catch (const RunStopped& stopped) {
      EXPECT_EQ(stopped.signal, SIGTERM);
    }
    StopSignal = 0;
    EXPECT_LT(lines, 200);
  }
  const std::string written = dir.read("out.txt");
  EXPECT_EQ(written, linesOf(2000).substr(0, written.size()));
  EXPECT_GE(written.size(), linesOf(100).size());
}

}  // namespace

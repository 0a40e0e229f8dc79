// A large regular file is read ahead and written behind on threads of their own; a
// small one, or anything but a regular file, is read and written as the lines need it.
// Both ways must give the same bytes and fail the same way, at the same place.

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include "platform/file_error.h"
#include "platform/stop_signal.h"
#include "text/write_behind.h"
#include "text_files.h"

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

// The threads of this process now.
int threadsNow() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(tasks))
    if (entry->d_name[0] != '.') ++count;
  closedir(tasks);
  return count;
}

struct ThreadCount {
  int most = 0;
  static void look(void* context, int64_t) {
    auto* count = static_cast<ThreadCount*>(context);
    count->most = std::max(count->most, threadsNow());
  }
};

// A large file is read ahead and written behind where the process may use several
// processors; limited to one (as taskset -c 0 does), it starts no thread at all, and
// the bytes are the same.
TEST(FileThreads, NoThreadOnOneProcessor) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  if (CPU_COUNT(&before) < 2)
    GTEST_FAIL() << "this test needs a machine with two processors or more";
  TextTempDir dir;
  const std::string input = linesOf(300000);  // about 5 MB
  PipelineState state;
  ThreadCount several;
  const std::string wide = convertText(dir, input, RunSettings{}, state, DefaultBlockSize, "in.txt",
                                       ProgressHook{&several, ThreadCount::look});
  // The threads of the first run are joined by now; a sanitizer's runtime may have
  // started one of its own meanwhile, so only threads beyond these count.
  const int idle = threadsNow();
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu() < 0 ? 0 : sched_getcpu(), &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  ThreadCount single;
  const std::string narrow = convertText(dir, input, RunSettings{}, state, DefaultBlockSize,
                                         "in.txt", ProgressHook{&single, ThreadCount::look});
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_GT(several.most, idle);
  EXPECT_EQ(single.most, idle);
  EXPECT_TRUE(wide == narrow);
}

// A small file is read in place; a large one is read ahead. Either way the first read
// that fails is the error the loop sees, and nothing is made up.
TEST(FileThreads, AFailedReadIsThrownAsTheReaderWouldThrowIt) {
  TextTempDir dir;
  const std::string expected = fileErrorFromErrno(EBADF, "reading", "x").failure;
  for (size_t size : {size_t{10}, size_t{FileThreadThreshold} + 1000}) {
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

// The writer starts its thread once a regular file has grown large. A write that fails
// there is thrown by a later call as the writer itself would throw it, the file is
// closed, and every call after it fails too. (The descriptor is swapped for a
// read-only one of the same file under the writer, so that the thread's writes fail.)
TEST(FileThreads, AFailedWriteBehindIsThrownAndTheFileClosed) {
  TextTempDir dir;
  const std::string expected = fileErrorFromErrno(EBADF, "writing", "x").failure;
  const std::string line(99, 'x');
  FileHandle file = createForWriting(dir.path("out.txt"));
  const int fd = file.fd;
  LineWriter writer(std::move(file), 4096);
  const size_t before = 2 * FileThreadThreshold / (line.size() + 2);
  for (size_t i = 0; i < before; ++i) writer.writeLine(line);
  const int readOnly = ::open(dir.path("out.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(readOnly, 0);
  ASSERT_EQ(dup2(readOnly, fd), fd);
  ::close(readOnly);
  std::string failure;
  try {
    for (size_t i = 0; i < before; ++i) writer.writeLine(line);
    writer.close();
  } catch (const FileError& error) {
    failure = error.failure;
    EXPECT_EQ(error.action, "writing");
  }
  EXPECT_EQ(failure, expected);
  EXPECT_THROW(writer.writeLine(std::string(5000, 'x')), FileError);
  // What the file took is the first lines, whole blocks of them.
  const std::string written = dir.read("out.txt");
  EXPECT_GE(written.size(), static_cast<size_t>(FileThreadThreshold));
  EXPECT_EQ(written.size() % 4096, 0u);
  std::string lines;
  while (lines.size() < written.size()) lines += line + "\r\n";
  EXPECT_TRUE(written == lines.substr(0, written.size()));
}

// A full disk under the thread: a child process with a file size limit writes past
// it; the output keeps exactly what the disk took and the error is Disk full.
TEST(FileThreads, AFullDiskBehindKeepsWhatTheDiskTook) {
  TextTempDir dir;
  const std::string name = dir.path("out");
  const std::string line(98, 'x');
  const off_t limit = 3 * FileThreadThreshold + 1234;
  const int count = static_cast<int>(2 * limit / 100);
  EXPECT_EQ(writeUnderSizeLimit(name, line, count, limit, 64 * 1024), 0)
      << "-1: no child, 2: no error, 3: another error, 4: not a FileError";
  std::string expected;
  for (int i = 0; i < count; ++i) expected += line + "\r\n";
  EXPECT_TRUE(dir.read("out") == expected.substr(0, limit));
}

// Many small blocks through both rings, with size() asked on the way: every byte in
// its place and counted. On every processor the process may use (the threads poll
// before they sleep), and on two (they sleep at once).
TEST(FileThreads, ManyBlocksThroughBothThreads) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  if (CPU_COUNT(&before) < PollingProcessors)
    GTEST_FAIL() << "this test needs a machine with " << PollingProcessors << " processors";
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
    if (CPU_ISSET(cpu, &before)) CPU_SET(cpu, &two), ++taken;
  TextTempDir dir;
  const std::string input = linesOf(100000);  // past FileThreadThreshold
  dir.write("in.txt", input);
  std::string expected;
  for (size_t i = 0; i < 100000; ++i) expected += "line " + std::to_string(i) + "\r\n";
  for (const cpu_set_t* processors : {&before, &two})
    for (size_t blockSize : {size_t{61}, size_t{4096}, DefaultBlockSize}) {
      ASSERT_EQ(sched_setaffinity(0, sizeof *processors, processors), 0);
      {
        LineReader reader(openForReading(dir.path("in.txt")), blockSize);
        LineWriter writer(createForWriting(dir.path("out.txt")), blockSize);
        int64_t lines = 0;
        while (!reader.atEnd()) {
          std::string_view line = reader.readLine();
          writer.writeLine(line.substr(0, line.find_last_not_of(' ') + 1));
          if (++lines == 90000) {
            EXPECT_EQ(writer.size(), static_cast<int64_t>(expected.find("line 90000")));
          }
        }
        EXPECT_EQ(reader.size(), static_cast<int64_t>(input.size()));
        EXPECT_EQ(writer.size(), static_cast<int64_t>(expected.size()));
      }
      ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
      EXPECT_EQ(dir.read("out.txt"), expected)
          << "blocks of " << blockSize << " on " << CPU_COUNT(processors) << " processors";
    }
}

// A stop signal while the file is read ahead ends the run at the next block, and the
// lines already written stay written.
TEST(FileThreads, AStopSignalEndsAReadAhead) {
  TextTempDir dir;
  dir.write("in.txt", linesOf(100000));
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
  EXPECT_EQ(written, linesOf(100000).substr(0, written.size()));
  EXPECT_GE(written.size(), linesOf(100).size());
}

// A stop signal while every block waits on a write that does not come back (a pipe
// nobody reads yet) ends the wait for a free block; the blocks queued are all written
// once the write goes on.
void stopAWaitForTheWriteBehind(int poll) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  const size_t blockSize = 256 * 1024;  // more than a pipe holds
  std::string read;
  {
    FileHandle out{ends[1], "pipe"};
    WriteBehind behind(out, blockSize, 2, nullptr, poll);
    size_t queued = 0;
    try {
      for (int block = 0; block < 10; ++block) {
        char* bytes = behind.current();
        std::memset(bytes, 'a' + block, blockSize);
        if (block == 1) StopSignal = SIGTERM;
        behind.handOver(blockSize);
        ++queued;
      }
      ADD_FAILURE() << "not stopped";
    } catch (const RunStopped& stopped) {
      EXPECT_EQ(stopped.signal, SIGTERM);
      ++queued;  // the block handed over stays queued
    }
    StopSignal = 0;
    EXPECT_LE(queued, 3u);
    // Now the pipe is read: the thread writes what was queued, and drains.
    std::thread reader([&] {
      char buffer[65536];
      for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        read.append(buffer, static_cast<size_t>(n));
    });
    behind.drain();
    EXPECT_EQ(behind.written(), static_cast<int64_t>(queued * blockSize));
    ::close(ends[1]);
    reader.join();
    EXPECT_EQ(read.size(), queued * blockSize);
  }
  ::close(ends[0]);
}

// With the poll before a sleep or without it.
TEST(FileThreads, AStopSignalEndsAWaitForTheWriteBehind) {
  for (int poll : {0, HandOverPollMicros}) {
    SCOPED_TRACE(poll);
    stopAWaitForTheWriteBehind(poll);
  }
}

}  // namespace

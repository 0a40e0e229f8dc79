// Real files through the engine: the file services' files as its sources and sinks,
// with this process's processors, file threads and stop signal as its hooks. What the
// system tells (a failed read, a full disk, a file-size limit) reaches the engine's
// caller as the file services name it, and every file is closed once.

#include "run/file_streams.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "line_calls.h"
#include "platform/file_error.h"
#include "platform/stop_signal.h"
#include "run_fixture.h"
#include "text/file_threads.h"
#include "text/line_pipeline.h"
#include "thread_count.h"

namespace {

// Handles opened here, as POSIX opens them, so that only the wiring is under test.
FileHandle opened(const std::string& path, int flags) {
  return FileHandle{::open(path.c_str(), flags | O_CLOEXEC, 0644), path};
}
FileHandle input(const std::string& path) { return opened(path, O_RDONLY); }
FileHandle output(const std::string& path) { return opened(path, O_WRONLY | O_CREAT | O_TRUNC); }

bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

using FileStreams = RunFixture;

// Converts IN.TXT into OUT.TXT through the file streams; the most threads seen.
int convertFile(const RunSettings& settings) {
  ThreadCount count;
  LineReader reader(fileSource(input("IN.TXT")));
  LineWriter writer(fileSink(output("OUT.TXT")));
  PipelineState state;
  convertLines(reader, writer, settings, state, ProgressHook{&count, ThreadCount::look});
  writer.close();
  return count.most;
}

// A large file is read ahead and written behind where the process may use several
// processors; limited to one (as taskset -c 0 does), it starts no thread at all, and
// the bytes are the same.
TEST_F(FileStreams, ThreadsOnlyWhereTheProcessHasSeveralProcessors) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  if (CPU_COUNT(&before) < 2)
    GTEST_FAIL() << "this test needs a machine with two processors or more";
  const size_t lines = FileThreadThreshold / 12;  // a third past the threshold
  const std::string text = linesOf(lines);
  writeFile("IN.TXT", text);
  const int idle = threadsNow();
  EXPECT_GT(convertFile(RunSettings{}), idle);
  const std::string wide = readFile("OUT.TXT");
  // A sanitizer's runtime may have started a thread of its own meanwhile.
  const int idleAgain = threadsNow();
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu() < 0 ? 0 : sched_getcpu(), &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int narrow = convertFile(RunSettings{});
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(narrow, idleAgain);
  EXPECT_TRUE(readFile("OUT.TXT") == wide);
  EXPECT_EQ(wide.size(), text.size() - 3 * lines);
}

// The reader and the writer close their files, once: by close, or when they go.
TEST_F(FileStreams, EachFileIsClosedByItsReaderOrWriter) {
  writeFile("IN.TXT", "abc  \r\n");
  FileHandle in = input("IN.TXT"), out = output("OUT.TXT");
  ASSERT_TRUE(in.isOpen() && out.isOpen());
  {
    LineReader reader(fileSource(in));
    LineWriter writer(fileSink(out));
    PipelineState state;
    convertLines(reader, writer, RunSettings{}, state, {});
    EXPECT_EQ(reader.size(), 7);
    writer.close();
    EXPECT_FALSE(isOpen(out.fd));
    EXPECT_TRUE(isOpen(in.fd));
  }
  EXPECT_FALSE(isOpen(in.fd));
  EXPECT_EQ(readFile("OUT.TXT"), "abc\r\n");
}

// A handle opened the wrong way fails every read: small (read in place) or large (read
// ahead), the error is the file services' own, naming the file.
TEST_F(FileStreams, AFailedReadIsTheFileServicesError) {
  const std::string expected = fileErrorFromErrno(EBADF, "reading", "IN.TXT").message();
  for (size_t size : {size_t{10}, size_t{FileThreadThreshold} + 1000}) {
    writeFile("IN.TXT", std::string(size, 'a'));
    LineReader reader(fileSource(opened("IN.TXT", O_WRONLY)), 64);
    try {
      reader.atEnd();
      ADD_FAILURE() << size << " bytes: no error";
    } catch (const FileError& error) {
      EXPECT_EQ(error.message(), expected) << size << " bytes";
    }
  }
}

// A write that fails behind the conversion (the descriptor swapped for a read-only one
// of the same file under the writer) is thrown as the file services name it.
TEST_F(FileStreams, AFailedWriteBehindIsTheFileServicesError) {
  const std::string expected = fileErrorFromErrno(EBADF, "writing", "OUT.TXT").message();
  const std::string line(99, 'x');
  FileHandle file = output("OUT.TXT");
  const int fd = file.fd;
  LineWriter writer(fileSink(std::move(file)), 4096);
  const size_t before = 2 * FileThreadThreshold / (line.size() + 2);
  for (size_t i = 0; i < before; ++i) writeLine(writer, line);
  const int readOnly = ::open("OUT.TXT", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(readOnly, 0);
  ASSERT_EQ(dup2(readOnly, fd), fd);
  ::close(readOnly);
  std::string failure;
  try {
    for (size_t i = 0; i < before; ++i) writeLine(writer, line);
    writer.close();
  } catch (const FileError& error) {
    failure = error.message();
  }
  EXPECT_EQ(failure, expected);
  EXPECT_GE(readFile("OUT.TXT").size(), static_cast<size_t>(FileThreadThreshold));
}

// /dev/full takes nothing: Disk full, with the system's words for it.
TEST_F(FileStreams, AFullDeviceIsDiskFull) {
  try {
    LineWriter writer(fileSink(output("/dev/full")));
    writeLine(writer, "abc");
    writer.close();
    ADD_FAILURE() << "written onto /dev/full";
  } catch (const FileError& error) {
    EXPECT_EQ(error.message(), "linesweep: Disk full: writing /dev/full (" +
                                   std::string(std::strerror(ENOSPC)) + ")");
  }
}

// A disk that takes only `limit` bytes of a file: a child process with that file-size
// limit writes `count` copies of `line` to OUT.TXT through a writer with blocks of
// blockSize, then closes it. The child's exit status: 0 when the writer threw Disk
// full, 2 with no error at all, 3 for another FileError, 4 for anything else.
int writeUnderSizeLimit(const std::string& line, int count, off_t limit, size_t blockSize) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    setrlimit(RLIMIT_FSIZE, &small);
    int status = 1;
    try {
      LineWriter writer(fileSink(output("OUT.TXT")), blockSize);
      for (int i = 0; i < count; ++i) writeLine(writer, line);
      writer.close();
      status = 2;
    } catch (const FileError& error) {
      status = error.failure == "Disk full" && error.action == "writing" ? 0 : 3;
    } catch (...) {
      status = 4;
    }
    _exit(status);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A file-size limit met in place (a small output) and behind the conversion (a large
// one): the file keeps exactly what the disk took, and the error is Disk full.
TEST_F(FileStreams, AFileSizeLimitKeepsWhatTheDiskTook) {
  struct LimitCase {
    off_t limit;
    int count;
    size_t blockSize;
  };
  const off_t large = 3 * FileThreadThreshold + 1234;
  const LimitCase cases[] = {{1000, 20, 256}, {large, static_cast<int>(2 * large / 100), 65536}};
  const std::string line(98, 'x');
  for (const LimitCase& c : cases) {
    EXPECT_EQ(writeUnderSizeLimit(line, c.count, c.limit, c.blockSize), 0)
        << c.limit << ": -1 no child, 2 no error, 3 another error, 4 not a FileError";
    std::string expected;
    for (int i = 0; i < c.count; ++i) expected += line + "\r\n";
    EXPECT_TRUE(readFile("OUT.TXT") == expected.substr(0, c.limit)) << c.limit;
  }
}

// The stop signal's flag is the engine's: set while a large file is read ahead, the run
// ends at the next block, and the lines already written stay written.
TEST_F(FileStreams, TheStopSignalEndsAConversion) {
  const std::string text = linesOf(100000);
  writeFile("IN.TXT", text);
  {
    LineReader reader(fileSource(input("IN.TXT")), 256);
    LineWriter writer(fileSink(output("OUT.TXT")), 256);
    int64_t lines = 0;
    try {
      while (!reader.atEnd()) {
        writeLine(writer, readLine(reader));
        if (++lines == 100) StopSignal = SIGTERM;
      }
      ADD_FAILURE() << "not stopped";
    } catch (const RunStopped& stopped) {
      EXPECT_EQ(stopped.signal, SIGTERM);
    }
    StopSignal = 0;
    EXPECT_LT(lines, 200);
  }
  const std::string written = readFile("OUT.TXT");
  EXPECT_EQ(written, text.substr(0, written.size()));
  EXPECT_GE(written.size(), linesOf(100).size());
}

}  // namespace

// A large input whose reads never wait is read ahead, and a large output written behind,
// on threads of their own; a small one, anything else (a pipe), or a process on one
// processor is read and written as the lines need it. Both ways must give the same bytes
// and fail the same way, at the same place.

#include "text/file_threads.h"

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>

#include "line_calls.h"
#include "text/write_behind.h"
#include "text_runs.h"
#include "thread_count.h"

namespace {

// One rule for the reader and the writer: a file of more than the hooks' threshold
// (FileThreadThreshold unless they give one) gets a thread where the process may use
// several processors and start one, polling from three processors on; the processors
// are not asked for a small or unknown size.
TEST(FileThreads, OneThresholdDecidesForEveryFile) {
  static int asked = 0;
  constexpr int64_t T = TestThreadThreshold;
  static constexpr EngineHooks Counting{nullptr, [] { return ++asked, 4; }, startTestThread, T};
  static constexpr EngineHooks NoThreads{nullptr, [] { return 4; }, nullptr, T};
  static constexpr EngineHooks Measured{nullptr, [] { return 4; }, startTestThread};
  constexpr int64_t M = FileThreadThreshold;
  struct Case {
    const char* what;
    const EngineHooks* hooks;
    int64_t bytes;
    bool large, thread;
    int poll;
  };
  const Case cases[] = {
      {"size not known", &HooksWith<4>, -1, false, false, 0},
      {"empty", &HooksWith<4>, 0, false, false, 0},
      {"at the threshold", &HooksWith<4>, T, false, false, 0},
      {"one byte past it", &HooksWith<4>, T + 1, true, true, HandOverPollMicros},
      {"large, two processors", &HooksWith<2>, 3 * T, true, true, 0},
      {"large, polling processors", &HooksWith<PollingProcessors>, 3 * T, true, true,
       HandOverPollMicros},
      {"large, one processor", &HooksWith<1>, 3 * T, true, false, 0},
      {"no hooks: the measured threshold", nullptr, M, false, false, 0},
      {"large, no hooks", nullptr, M + 1, true, false, 0},
      {"at the measured threshold", &Measured, M, false, false, 0},
      {"past the measured threshold", &Measured, M + 1, true, true, HandOverPollMicros},
      {"large, no way to start a thread", &NoThreads, 3 * T, true, false, 0},
  };
  for (const Case& c : cases) {
    const FileThreading threading = fileThreadingFor(c.hooks, c.bytes);
    EXPECT_EQ(threading.large, c.large) << c.what;
    EXPECT_EQ(threading.thread, c.thread) << c.what;
    EXPECT_EQ(threading.pollMicros, c.poll) << c.what;
  }
  for (int64_t bytes : {int64_t{-1}, int64_t{0}, T}) fileThreadingFor(&Counting, bytes);
  EXPECT_EQ(asked, 0);
  fileThreadingFor(&Counting, T + 1);
  EXPECT_EQ(asked, 1);
}

// On several processors a large input is read ahead and written behind; on one, or
// from and to what may wait on another process (a pipe), no thread is started at all,
// and the bytes are the same.
TEST(FileThreads, ThreadsOnlyForSteadyStreamsOnSeveralProcessors) {
  struct ThreadCase {
    const char* what;
    const EngineHooks* hooks;
    bool steady;
    bool threads;
  };
  const ThreadCase cases[] = {
      {"several processors", &HooksWith<4>, true, true},
      {"one processor", &HooksWith<1>, true, false},
      {"no hooks", nullptr, true, false},
      {"a pipe, several processors", &HooksWith<4>, false, false},
  };
  const std::string input = linesOf(300000);  // about 5 MB
  std::string first;
  for (const ThreadCase& c : cases) {
    // The threads of an earlier conversion are joined by now; a sanitizer's runtime may
    // have started one of its own meanwhile, so only threads beyond these count.
    const int idle = threadsNow();
    MemoryInput in{.bytes = input, .steady = c.steady};
    MemoryOutput out;
    out.steady = c.steady;
    ThreadCount count;
    {
      LineReader reader(memorySource(in, c.hooks));
      LineWriter writer(memorySink(out, c.hooks));
      PipelineState state;
      convertLines(reader, writer, RunSettings{}, state, ProgressHook{&count, ThreadCount::look});
      writer.close();
    }
    if (c.threads)
      EXPECT_GT(count.most, idle) << c.what;
    else
      EXPECT_EQ(count.most, idle) << c.what;
    if (first.empty()) first = out.bytes;
    EXPECT_TRUE(out.bytes == first) << c.what;
  }
}

// An output expected to be large goes to its thread with its first block, as its input
// is read ahead from the start; one of no known size only once it has grown large.
TEST(FileThreads, AnOutputExpectedLargeIsWrittenBehindFromItsFirstBlock) {
  const std::string line(98, 'x');
  for (int64_t likely : {int64_t{-1}, int64_t{1000}, 2 * TestThreadThreshold}) {
    const int idle = threadsNow();
    MemoryOutput out;
    LineWriter writer(memorySink(out), 4096);
    writer.expectBytes(likely, likely);
    for (int i = 0; i < 3 * 4096 / 100; ++i) writeLine(writer, line);  // three blocks
    EXPECT_EQ(threadsNow() > idle, likely > TestThreadThreshold) << likely;
    writer.close();
    EXPECT_EQ(out.bytes.size(), 3u * 4096 / 100 * 100) << likely;
  }
}

// A small input is read in place; a large one is read ahead. Either way the lines before
// the first read that fails are handed out, that failure is the error the loop sees, as
// the source threw it, and nothing is made up.
TEST(FileThreads, AFailedReadIsThrownAsTheSourceThrewIt) {
  const std::string expected = memoryIoError("reading", "in.txt").message();
  for (size_t count : {size_t{10}, size_t{200000}}) {
    const std::string lines = linesOf(count);
    // In the middle of a line, so that no line end lies at the failure.
    MemoryInput in{.bytes = lines, .failAt = lines.find("line", lines.size() / 2) + 2};
    LineReader reader(memorySource(in), 4096);
    std::string read;
    try {
      while (!reader.atEnd()) read += std::string(readLine(reader)) + "\r\n";
      ADD_FAILURE() << count << " lines: no error";
    } catch (const FileError& error) {
      EXPECT_EQ(error.message(), expected) << count << " lines";
    }
    EXPECT_LE(read.size(), in.failAt) << count << " lines";
    EXPECT_TRUE(read == lines.substr(0, read.size())) << count << " lines";
  }
}

// The writer starts its thread once a steady output has grown large. A write that fails
// there is thrown by a later call as the sink threw it, the sink is given up, and every
// call after it fails too; in place, on one processor, the same.
TEST(FileThreads, AFailedWriteIsThrownAndTheSinkGivenUp) {
  const std::string expected = memoryIoError("writing", "out.txt").message();
  const std::string line(99, 'x');
  for (const EngineHooks* hooks : {&HooksWith<4>, &HooksWith<1>}) {
    const int processors = hooks->processors();
    MemoryOutput output;
    output.failAt = 3 * TestThreadThreshold;
    LineWriter writer(memorySink(output, hooks), 4096);
    std::string failure;
    try {
      for (size_t i = 0; i < 4 * TestThreadThreshold / (line.size() + 2); ++i)
        writeLine(writer, line);
      writer.close();
    } catch (const FileError& error) {
      failure = error.message();
    }
    EXPECT_EQ(failure, expected) << processors << " processors";
    EXPECT_THROW(writeLine(writer, std::string(20000, 'x')), FileError);
    EXPECT_TRUE(output.closedOnce()) << processors << " processors";
    // What the sink took is the first lines, whole blocks of them.
    const std::string& written = output.bytes;
    EXPECT_GE(written.size(), static_cast<size_t>(2 * TestThreadThreshold));
    EXPECT_EQ(written.size() % 4096, 0u);
    std::string lines;
    while (lines.size() < written.size()) lines += line + "\r\n";
    EXPECT_TRUE(written == lines.substr(0, written.size())) << processors << " processors";
  }
}

// A full disk under the thread: the output keeps exactly what the disk took and the
// error is Disk full.
TEST(FileThreads, AFullDiskBehindKeepsWhatTheDiskTook) {
  const std::string line(98, 'x');
  const size_t room = 3 * TestThreadThreshold + 1234;
  const int count = static_cast<int>(2 * room / 100);
  MemoryOutput output;
  output.room = room;
  std::string failure;
  try {
    LineWriter writer(memorySink(output), 64 * 1024);
    for (int i = 0; i < count; ++i) writeLine(writer, line);
    writer.close();
  } catch (const FileError& error) {
    failure = error.failure;
  }
  EXPECT_EQ(failure, "Disk full");
  std::string expected;
  for (int i = 0; i < count; ++i) expected += line + "\r\n";
  EXPECT_TRUE(output.bytes == expected.substr(0, room));
  EXPECT_TRUE(output.closedOnce());
}

// Many small blocks through both rings, with size() asked on the way: every byte in its
// place and counted. With the poll before a sleep (three processors or more) and
// without it (two).
TEST(FileThreads, ManyBlocksThroughBothThreads) {
  const std::string input = linesOf(100000);  // past TestThreadThreshold
  std::string expected;
  for (size_t i = 0; i < 100000; ++i) expected += "line " + std::to_string(i) + "\r\n";
  for (const EngineHooks* hooks : {&HooksWith<PollingProcessors>, &HooksWith<2>})
    for (size_t blockSize : {size_t{61}, size_t{4096}, DefaultBlockSize}) {
      MemoryInput in{.bytes = input};
      MemoryOutput out;
      {
        LineReader reader(memorySource(in, hooks), blockSize);
        LineWriter writer(memorySink(out, hooks), blockSize);
        int64_t lines = 0;
        while (!reader.atEnd()) {
          std::string_view line = readLine(reader);
          writeLine(writer, line.substr(0, line.find_last_not_of(' ') + 1));
          if (++lines == 90000) {
            EXPECT_EQ(writer.size(), static_cast<int64_t>(expected.find("line 90000")));
          }
        }
        EXPECT_EQ(reader.size(), static_cast<int64_t>(input.size()));
        EXPECT_EQ(writer.size(), static_cast<int64_t>(expected.size()));
      }
      EXPECT_TRUE(out.bytes == expected)
          << "blocks of " << blockSize << " on " << hooks->processors() << " processors";
      EXPECT_EQ(in.closes, 1);
      EXPECT_TRUE(out.closedOnce());
    }
}

// The stop flag, set while the input is read ahead or in place, ends the run at the next
// block, and the lines already written stay written.
TEST(FileThreads, AStopEndsTheReading) {
  const std::string input = linesOf(100000);
  for (int processors : {4, 1}) {
    std::atomic<int> stop{0};
    EngineHooks hooks = hooksWithStop(stop);
    if (processors == 1) hooks.processors = [] { return 1; };
    MemoryInput in{.bytes = input};
    MemoryOutput out;
    {
      LineReader reader(memorySource(in, &hooks), 256);
      LineWriter writer(memorySink(out, &hooks), 256);
      int64_t lines = 0;
      try {
        while (!reader.atEnd()) {
          writeLine(writer, readLine(reader));
          if (++lines == 100) stop = SIGTERM;
        }
        ADD_FAILURE() << "not stopped on " << processors;
      } catch (const RunStopped& stopped) {
        EXPECT_EQ(stopped.signal, SIGTERM);
      }
      EXPECT_LT(lines, 200) << processors;
    }
    EXPECT_EQ(out.bytes, input.substr(0, out.bytes.size())) << processors;
    EXPECT_GE(out.bytes.size(), linesOf(100).size()) << processors;
  }
}

// The stop flag, set while every block waits on a write that does not come back (a
// pipe nobody reads yet), ends the wait for a free block; the blocks queued are all
// written once the write goes on.
void stopAWaitForTheWriteBehind(int poll) {
  const size_t blockSize = 256 * 1024;
  std::atomic<int> stop{0};
  const EngineHooks hooks = hooksWithStop(stop);
  MemoryOutput out;
  out.held = true;
  ByteSink sink = memorySink(out, &hooks);
  WriteBehind behind(sink, blockSize, 2, nullptr, poll);
  size_t queued = 0;
  try {
    for (int block = 0; block < 10; ++block) {
      char* bytes = behind.current();
      std::memset(bytes, 'a' + block, blockSize);
      if (block == 1) stop = SIGTERM;
      behind.handOver(blockSize);
      ++queued;
    }
    ADD_FAILURE() << "not stopped";
  } catch (const RunStopped& stopped) {
    EXPECT_EQ(stopped.signal, SIGTERM);
    ++queued;  // the block handed over stays queued
  }
  EXPECT_LE(queued, 3u);
  // Now the writes go on: the thread writes what was queued, and drains.
  out.release();
  behind.drain();
  EXPECT_EQ(behind.written(), static_cast<int64_t>(queued * blockSize));
  std::string expected;
  for (size_t block = 0; block < queued; ++block)
    expected += std::string(blockSize, static_cast<char>('a' + block));
  EXPECT_TRUE(out.bytes == expected);
}

// With the poll before a sleep or without it.
TEST(FileThreads, AStopEndsAWaitForTheWriteBehind) {
  for (int poll : {0, HandOverPollMicros}) {
    SCOPED_TRACE(poll);
    stopAWaitForTheWriteBehind(poll);
  }
}

}  // namespace

#pragma once
// Reads a source whose reads never wait (a regular file) ahead of the conversion on a
// thread of its own, into a small ring of blocks handed over in order, so that the
// system's copy of the next blocks overlaps the work on this one.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "text/byte_streams.h"
#include "text/page_block.h"

struct ReadAhead {
  // Starts reading `source` (which must outlive this) on a thread of its hooks, in
  // blocks of blockSize bytes, each with `slack` bytes of room after it. Either side
  // polls for pollMicros before it sleeps on the other. Throws std::system_error when no
  // thread is to be had.
  ReadAhead(ByteSource& source, size_t blockSize, size_t slack, size_t blocks = 4,
            int pollMicros = 0);
  // Stops the thread after the read it is in; never throws.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next block of the source and its byte count in `count`, 0 at its end. The block
  // handed out before goes back to be refilled. Throws what the read threw, in its
  // place in the source, and RunStopped when the hooks' stop flag is set.
  char* next(size_t& count);

 private:
  void run();

  struct Filled {
    size_t count = 0;
    std::exception_ptr error;
  };

  ByteSource& source_;
  size_t blockSize_;
  int pollMicros_;
  std::vector<PageBlock> blocks_;
  std::vector<Filled> filled_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Changed only under the mutex; atomic so that a poll may look at them without it.
  std::atomic<uint64_t> produced_{0};  // blocks read by the thread
  std::atomic<uint64_t> taken_{0};     // blocks handed out
  std::atomic<uint64_t> released_{0};  // blocks handed back
  std::atomic<bool> stopping_{false};
  std::atomic<bool> finished_{false};  // the thread met the end or a failure and is done
  std::thread thread_;
};

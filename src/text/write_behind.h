#pragma once
// Writes the output of the conversion on a thread of its own, from a small ring of
// blocks taken in order, so that the system's copy of the blocks already filled
// overlaps the filling of the next one.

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

struct WriteBehind {
  // Starts a thread of the sink's hooks for `sink` (which must outlive this), with
  // `blocks` blocks of blockSize bytes. A block of that size given as `first` is taken
  // over as the first block (current() until the first handOver), bytes and all, so that
  // the writer's own block is neither copied nor kept beside the ring; should the thread
  // not start (std::system_error), it is left where it was. Either side polls for
  // pollMicros before it sleeps on the other.
  WriteBehind(ByteSink& sink, size_t blockSize, size_t blocks = 4, PageBlock* first = nullptr,
              int pollMicros = 0);
  // Waits until every block handed over is written, then ends the thread; never throws.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // The block being filled.
  char* current() { return blocks_[queued_ % blocks_.size()].data(); }

  // Queues the first `count` bytes of the current block for writing and gives the
  // next block to fill, waiting for one to be free. Throws RunStopped when the
  // hooks' stop flag is set while it waits (the block stays queued).
  char* handOver(size_t count);

  // Waits until every block queued is written, or dropped after a failure.
  void drain();

  // After a failure the thread writes nothing more. A full disk is a short write, with
  // no error kept and written() holding what the disk took; any other failure is kept
  // in `error`, for after drain.
  bool failed();
  std::exception_ptr error;
  int64_t written();  // bytes the sink has taken

 private:
  void run();

  ByteSink& sink_;
  int pollMicros_;
  std::vector<PageBlock> blocks_;
  std::vector<size_t> counts_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Changed only under the mutex; atomic so that a poll may look at them without it.
  std::atomic<uint64_t> queued_{0};  // blocks handed over; the next one is being filled
  std::atomic<uint64_t> done_{0};    // blocks written or dropped
  int64_t written_ = 0;
  bool failed_ = false;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

/*
 * Writes blocks to a sink on a second thread while the caller fills the next one. handOver queues
 * the filled block and returns the next free one; run writes them in the same order. queued_ and
 * done_ only grow: their remainder by the ring size picks the block, and their difference is the
 * number of blocks the writer still holds.
 */
#include "text/write_behind.h"

#include <chrono>

#include "text/spin_wait.h"

WriteBehind::WriteBehind(ByteSink& sink, size_t blockSize, size_t blocks, PageBlock* first,
                         int pollMicros)
    : sink_(sink),
      pollMicros_(pollMicros),
      blocks_(blocks < 2 ? 2 : blocks),
      counts_(blocks_.size()) {
  const bool taken = first != nullptr && first->size() >= blockSize;
  for (size_t i = taken ? 1 : 0; i < blocks_.size(); ++i) blocks_[i] = PageBlock(blockSize);
  if (taken) blocks_[0] = std::move(*first);
  try {
    thread_ = startEngineThread(sink.hooks, [this] { run(); });
  } catch (...) {
    // The caller gets its block back if the thread cannot start.
    if (taken) *first = std::move(blocks_[0]);
    throw;
  }
}

WriteBehind::~WriteBehind() {
  drain();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void WriteBehind::run() {
  const uint64_t ring = blocks_.size();
  for (;;) {
    size_t index;
    bool drop;
    spinUntil(pollMicros_, [&] { return stopping_ || done_ < queued_; });
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || done_ < queued_; });
      if (done_ == queued_) return;  // stopping, with nothing left
      index = static_cast<size_t>(done_ % ring);
      // After a failure, later blocks are still counted as done but not written, so handOver and
      // drain do not wait for ever.
      drop = failed_;
    }
    size_t count = counts_[index];
    size_t took = 0;
    bool shortfall = false;
    std::exception_ptr failure;
    if (!drop) {
      try {
        took = sink_.write(sink_.context, blocks_[index].data(), count);
        shortfall = took < count;
      } catch (...) {
        failure = std::current_exception();
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      written_ += static_cast<int64_t>(took);
      if (shortfall || failure) {
        failed_ = true;
        error = failure;
      }
      // Counted only after the write, since this is what gives the block back to handOver.
      ++done_;
    }
    changed_.notify_all();
  }
}

char* WriteBehind::handOver(size_t count) {
  const uint64_t ring = blocks_.size();
  std::unique_lock<std::mutex> lock(mutex_);
  counts_[queued_ % ring] = count;
  ++queued_;
  changed_.notify_all();
  // With 2 blocks, queued_ 3 and done_ 1 mean both are taken: the caller waits until block 3 % 2 =
  // 1 is written.
  if (queued_ - done_ >= ring && pollMicros_ > 0) {
    lock.unlock();
    spinUntil(pollMicros_, [&] { return queued_ - done_ < ring; });
    lock.lock();
  }
  // A write that is slow to come back must not keep a stop signal waiting: the block
  // is queued, and is written with the rest as the run unwinds.
  while (queued_ - done_ >= ring) {
    changed_.wait_for(lock, std::chrono::milliseconds(50));
    throwIfStopped(sink_.hooks);
  }
  return blocks_[queued_ % ring].data();
}

void WriteBehind::drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return done_ == queued_; });
}

bool WriteBehind::failed() {
  std::lock_guard<std::mutex> lock(mutex_);
  return failed_;
}

int64_t WriteBehind::written() {
  std::lock_guard<std::mutex> lock(mutex_);
  return written_;
}

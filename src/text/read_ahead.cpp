#include "text/read_ahead.h"

#include <chrono>
#include <cstring>

#include "text/spin_wait.h"

ReadAhead::ReadAhead(ByteSource& source, size_t blockSize, size_t slack, size_t blocks,
                     int pollMicros)
    : source_(source),
      blockSize_(blockSize),
      pollMicros_(pollMicros),
      blocks_(blocks < 2 ? 2 : blocks),
      filled_(blocks_.size()) {
  // Cleared, as a read cut short by a file that shrinks under it leaves the rest of
  // the block as it was: then zeros, which the reader skips, never bytes of before.
  for (PageBlock& block : blocks_) {
    block = PageBlock(blockSize + slack);
    std::memset(block.data(), 0, blockSize + slack);
  }
  thread_ = startEngineThread(source.hooks, [this] { run(); });
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ReadAhead::run() {
  const uint64_t ring = blocks_.size();
  for (;;) {
    size_t index;
    spinUntil(pollMicros_, [&] { return stopping_ || produced_ - released_ < ring; });
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || produced_ - released_ < ring; });
      if (stopping_) return;
      index = static_cast<size_t>(produced_ % ring);
    }
    // The block is the thread's alone until it is counted as produced.
    Filled result;
    try {
      result.count = source_.read(source_.context, blocks_[index].data(), blockSize_);
    } catch (...) {
      result.error = std::current_exception();
    }
    bool last = result.count == 0 || result.error;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      filled_[index] = std::move(result);
      ++produced_;
      finished_ = last;
    }
    changed_.notify_all();
    if (last) return;
  }
}

char* ReadAhead::next(size_t& count) {
  throwIfStopped(source_.hooks);
  std::unique_lock<std::mutex> lock(mutex_);
  if (released_ < taken_) {
    ++released_;
    lock.unlock();
    changed_.notify_all();
    lock.lock();
  }
  if (produced_ == taken_ && !finished_ && pollMicros_ > 0) {
    lock.unlock();
    spinUntil(pollMicros_, [&] { return produced_ != taken_; });
    lock.lock();
  }
  // A regular file's read ends soon, but a stop signal must not wait for it.
  while (produced_ == taken_) {
    if (finished_) {  // asked again after the end: the end again
      count = 0;
      return blocks_[0].data();
    }
    changed_.wait_for(lock, std::chrono::milliseconds(50));
    throwIfStopped(source_.hooks);
  }
  size_t index = static_cast<size_t>(taken_ % blocks_.size());
  ++taken_;
  Filled& filled = filled_[index];
  if (filled.error) std::rethrow_exception(filled.error);
  count = filled.count;
  return blocks_[index].data();
}

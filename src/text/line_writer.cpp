#include "text/line_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "errors/file_error.h"
#include "text/file_threads.h"

LineWriter::LineWriter(ByteSink sink, size_t blockSize)
    : sink_(std::move(sink)),
      capacity_(std::max<size_t>(blockSize, 1)),
      firstBlock_(capacity_),
      steady_(sink_.steady) {}

void LineWriter::dropSink() {
  if (!open_) return;
  open_ = false;
  if (sink_.drop != nullptr) sink_.drop(sink_.context);
}

void LineWriter::expectBytes(int64_t likely, int64_t bytes) {
  likely_ = likely;
  if (block_ != nullptr || bytes < 0) return;
  // Room for the sweeps' look-ahead as well; whole pages.
  const uint64_t want =
      (static_cast<uint64_t>(bytes) + 16 * 1024) / PageBytes * PageBytes + PageBytes;
  firstBlock_ = static_cast<size_t>(std::min<uint64_t>(want, capacity_));
}

// Makes the block (or a larger one), keeping what it holds.
void LineWriter::growBlock(size_t size) {
  size = std::min(capacity_, std::max(size, block_ == nullptr ? firstBlock_ : 2 * room_));
  if (size <= room_) return;
  PageBlock larger(size);
  if (used_ > 0) std::memcpy(larger.data(), block_, used_);
  own_ = std::move(larger);
  block_ = own_.data();
  room_ = size;
}

LineWriter::~LineWriter() {
  try {
    flush(false);
  } catch (...) {
    // Nothing can be told from here; the error that unwinds the run is the one shown.
  }
  behind_.reset();
  dropSink();
}

void LineWriter::flush(bool more) {
  if (used_ == 0) return;
  if (!open_)
    throw FileError{"Path/File access error", "writing", sink_.name, std::strerror(EBADF)};
  PartPage carried;
  const size_t count = setPartPageAside(more, carried);
  used_ = 0;  // taken out first, so that no block is ever written twice
  if (more && steady_) chooseWayOfWriting(count);
  if (behind_)
    writeBehind(count);
  else
    writeInPlace(count, more);
  std::memcpy(block_, carried.bytes, carried.size);
  used_ = carried.size;
}

size_t LineWriter::setPartPageAside(bool more, PartPage& carried) {
  // With more to come, whole pages go and the part of a page left over starts the
  // next block, so that every write begins on a page of the file.
  size_t count = used_;
  if (more && capacity_ >= 2 * PageBytes && count >= PageBytes) {
    carried.size = count % PageBytes;
    count -= carried.size;
    std::memcpy(carried.bytes, block_ + count, carried.size);
  }
  return count;
}

void LineWriter::chooseWayOfWriting(size_t count) {
  // The thread takes the block as its first, so the block must be a whole one.
  if (room_ != capacity_) return;
  const int64_t size = std::max(written_ + static_cast<int64_t>(count), likely_);
  const FileThreading threading = fileThreadingFor(sink_.hooks, size);
  if (!threading.large) return;
  steady_ = false;  // decided
  if (!threading.thread) {
    capacity_ *= OneProcessorBlockGrowth;  // the block grows after this write
    return;
  }
  try {
    behind_ = std::make_unique<WriteBehind>(sink_, capacity_, FileThreadBlocks, &own_,
                                            threading.pollMicros);
    writtenInPlace_ = written_;
    block_ = behind_->current();  // the block just filled, now the thread's first
    room_ = capacity_;
  } catch (const std::system_error&) {
    // No thread to be had (a process limit): written in place.
  }
}

void LineWriter::writeBehind(size_t count) {
  try {
    block_ = behind_->handOver(count);
  } catch (const RunStopped&) {
    // Stopped while waiting for a free block, perhaps in the middle of a line. The
    // block is queued; the rest goes in place, so that the run still ends between
    // two lines, where the reader sees the stop at its next block.
    finishBehind();
    behind_.reset();
    steady_ = false;  // never written behind again
    takeOwnBlock();
    return;
  }
  if (behind_->failed()) failBehind();
}

void LineWriter::writeInPlace(size_t count, bool more) {
  size_t took = 0;
  try {
    took = sink_.write(sink_.context, block_, count);
  } catch (...) {
    dropSink();
    throw;
  }
  written_ += static_cast<int64_t>(took);
  if (took < count) {
    dropSink();  // the file keeps what the disk took
    throw FileError{"Disk full", "writing", sink_.name, std::strerror(ENOSPC)};
  }
  // More is coming than the first block was made for: from now on, whole blocks.
  if (more && room_ < capacity_) growBlock(capacity_);
}

void LineWriter::takeOwnBlock() {
  own_ = PageBlock(capacity_);
  block_ = own_.data();
  room_ = capacity_;
}

// Waits for the thread to write every block, then throws its failure if it had one.
void LineWriter::finishBehind() {
  if (!behind_) return;
  behind_->drain();
  written_ = writtenInPlace_ + behind_->written();
  if (behind_->failed()) failBehind();
}

// The thread has stopped writing at a failure: it ends, the file is closed with what
// the disk took, and the failure is thrown as the writer itself would have thrown it.
void LineWriter::failBehind() {
  behind_->drain();
  written_ = writtenInPlace_ + behind_->written();
  std::exception_ptr error = behind_->error;  // none for a short write
  behind_.reset();
  dropSink();
  takeOwnBlock();  // nothing may be left pointing into the thread's blocks
  used_ = 0;
  if (error) std::rethrow_exception(error);
  throw FileError{"Disk full", "writing", sink_.name, std::strerror(ENOSPC)};
}

void LineWriter::append(const char* bytes, size_t count) {
  if (block_ == nullptr) growBlock(count);
  while (count > 0) {
    if (used_ == room_) flush(true);
    size_t room = std::min(room_ - used_, count);
    std::memcpy(block_ + used_, bytes, room);
    used_ += room;
    bytes += room;
    count -= room;
  }
}

char* LineWriter::roomForSlow(size_t count) {
  if (count > capacity_) return nullptr;
  if (room_ < capacity_ && !behind_) {
    growBlock(used_ + count);  // a first block too small for this: a larger one
    if (count <= room_ - used_) return block_ + used_;
  }
  flush(true);
  // A request near the whole block: the part page carried over goes as well.
  if (count > room_ - used_) flush(false);
  return block_ + used_;
}

int64_t LineWriter::size() {
  flush(false);
  finishBehind();
  return written_;
}

void LineWriter::close() {
  if (!open_) {
    used_ = 0;
    return;
  }
  try {
    flush(false);
    finishBehind();
  } catch (...) {
    behind_.reset();
    dropSink();
    throw;
  }
  behind_.reset();
  open_ = false;
  // What the system tells only at close counts too.
  if (sink_.close != nullptr) sink_.close(sink_.context);
}

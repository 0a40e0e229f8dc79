#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_error.h"
#include "text/line_pipeline.h"

LineWriter::LineWriter(FileHandle file, size_t blockSize)
    : file_(std::move(file)), block_(std::max<size_t>(blockSize, 1)) {}

LineWriter::~LineWriter() {
  try {
    flush();
  } catch (...) {
    // Nothing can be told from here; the error that unwinds the run is the one shown.
  }
  closeFile(file_);
}

void LineWriter::flush() {
  if (used_ == 0) return;
  if (!file_.isOpen())
    throw FileError{"Path/File access error", "writing", file_.name, std::strerror(EBADF)};
  size_t count = used_;
  used_ = 0;  // taken out first, so that no block is ever written twice
  size_t took = 0;
  try {
    took = writeBytes(file_, block_.data(), count);
  } catch (...) {
    closeFile(file_);
    throw;
  }
  written_ += static_cast<int64_t>(took);
  if (took < count) {
    closeFile(file_);  // the file keeps what the disk took
    throw FileError{"Disk full", "writing", file_.name, std::strerror(ENOSPC)};
  }
}

void LineWriter::append(const char* bytes, size_t count) {
  while (count > 0) {
    if (used_ == block_.size()) flush();
    size_t room = std::min(block_.size() - used_, count);
    std::memcpy(block_.data() + used_, bytes, room);
    used_ += room;
    bytes += room;
    count -= room;
  }
}

char* LineWriter::roomForSlow(size_t count) {
  if (count > block_.size()) return nullptr;
  flush();
  return block_.data();
}

void LineWriter::writeLineSlow(std::string_view line) {
  append(line.data(), line.size());
  append("\r\n", 2);
}

int64_t LineWriter::size() {
  flush();
  return written_;
}

void LineWriter::close() {
  if (!file_.isOpen()) {
    used_ = 0;
    return;
  }
  try {
    flush();
  } catch (...) {
    closeFile(file_);
    throw;
  }
  closeFile(file_);
}

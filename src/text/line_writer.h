#pragma once
// The output file, written to its sink through large blocks (behind on a thread of its
// own once the output grows large), one line at a time.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/byte_streams.h"
#include "text/line_format.h"
#include "text/page_block.h"
#include "text/write_behind.h"

// Copies a short line without a library call: whole 16-byte steps and one last step
// that overlaps the one before, so no byte outside either range is touched.
inline void copyLineBytes(char* to, const char* from, size_t count) {
  if (count >= 16) {
    if (count > 256) {
      std::memcpy(to, from, count);
      return;
    }
    for (size_t i = 0; i + 16 < count; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else {
    for (size_t i = 0; i < count; ++i) to[i] = from[i];
  }
}

// The output file: each line is followed by CR LF, nothing else is added.
struct LineWriter {
  // Takes ownership of the sink (an emptied file; given up when the writer closes or
  // goes). blockSize is for tests; 0 is taken as 1.
  explicit LineWriter(ByteSink sink, size_t blockSize = DefaultBlockSize);
  // Flushes what the disk takes and closes; never throws.
  ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // Appends the line and CR LF. When the disk takes a block only partly, the file is
  // closed with what it took and FileError "Disk full" is thrown; other failures
  // throw FileError too, and the file is closed.
  void writeLine(std::string_view line) {
    if (line.size() + 2 <= room_ - used_) {
      char* out = block_ + used_;
      copyLineBytes(out, line.data(), line.size());
      out[line.size()] = '\r';
      out[line.size() + 1] = '\n';
      used_ += line.size() + 2;
    } else {
      writeLineSlow(line);
    }
  }

  // Appends bytes as they are, with no line end; throws as writeLine does.
  void appendBytes(const char* bytes, size_t count) {
    if (count <= room_ - used_) {
      if (count == 0) return;  // nothing, and perhaps no block yet
      std::memcpy(block_ + used_, bytes, count);
      used_ += count;
    } else {
      append(bytes, count);
    }
  }

  // For a loop that builds lines in place: room for count bytes at the end of the
  // block, flushing it first when needed (throws as writeLine does); nullptr when the
  // block is smaller than count. commit then adds the bytes used, at most count.
  char* roomFor(size_t count) {
    if (count <= room_ - used_) return block_ + used_;
    return roomForSlow(count);
  }
  void commit(size_t count) { used_ += count; }

  // Before the first line: the output will be about `bytes` long, so the first block
  // need be no larger (a run of many small files then takes no large block for each).
  // The block grows to the whole blockSize as soon as more is written.
  void expectBytes(int64_t bytes);

  // Bytes written so far; flushes first, so every line written counts. Throws as
  // writeLine does.
  int64_t size();
  const std::string& name() const { return sink_.name; }

  // Flushes and closes. Throws as writeLine does; the file is closed either way.
  void close();

 private:
  void writeLineSlow(std::string_view line);
  char* roomForSlow(size_t count);
  void append(const char* bytes, size_t count);
  // Writes the block, or hands it to the thread; `more` when lines are still to come,
  // which is when the thread is worth starting.
  void flush(bool more);
  void growBlock(size_t size);
  void finishBehind();
  [[noreturn]] void failBehind();
  void dropSink();

  ByteSink sink_;
  bool open_ = true;
  size_t capacity_;        // the block size, which every block reaches once it is flushed
  size_t firstBlock_;      // the size of the block made first
  PageBlock own_;          // the block until the thread starts; made on first use
  char* block_ = nullptr;  // the block being filled
  size_t room_ = 0;        // the bytes block_ holds
  bool steady_;            // a steady sink whose way of writing is not yet decided
  std::unique_ptr<WriteBehind> behind_;  // once a steady sink's output grows large
  size_t used_ = 0;
  int64_t written_ = 0;
  int64_t writtenInPlace_ = 0;  // what was written before the thread started
};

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

// The output file: the bytes it is handed, in order, nothing added.
struct LineWriter {
  // Takes ownership of the sink (an emptied file; given up when the writer closes or
  // goes). blockSize is for tests; 0 is taken as 1.
  explicit LineWriter(ByteSink sink, size_t blockSize = DefaultBlockSize);
  // Flushes what the disk takes and closes; never throws.
  ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // Appends bytes as they are. When the disk takes a block only partly, the file is
  // closed with what it took and FileError "Disk full" is thrown; other failures
  // throw FileError too, and the file is closed.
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
  // block, flushing it first when needed (throws as appendBytes does); nullptr when the
  // block is smaller than count. commit then adds the bytes used, at most count.
  char* roomFor(size_t count) {
    if (count <= room_ - used_) return block_ + used_;
    return roomForSlow(count);
  }
  void commit(size_t count) { used_ += count; }

  // Before the first line: the output will be about `likely` bytes long and at most
  // `most` (-1: not known). The first block need be no larger than `most` (a run of many
  // small files then takes no large block for each; the block grows to the whole
  // blockSize as soon as more is written), and an output likely to be large goes to
  // the file thread from its first block, as the input does, rather than once that
  // much is written.
  void expectBytes(int64_t likely, int64_t most);

  // Bytes written so far; flushes first, so every line written counts. Throws as
  // appendBytes does.
  int64_t size();
  const std::string& name() const { return sink_.name; }

  // Flushes and closes. Throws as appendBytes does; the file is closed either way.
  void close();

 private:
  char* roomForSlow(size_t count);
  void append(const char* bytes, size_t count);
  // Writes the block, or hands it to the thread; `more` when lines are still to come,
  // which is when the thread is worth starting. Throws as appendBytes does.
  void flush(bool more);
  // The part of a page that a flush leaves over for the next block.
  struct PartPage {
    char bytes[PageBytes];
    size_t size = 0;
  };
  // The bytes of the block that go now: with `more`, whole pages only, the rest copied
  // to `carried`.
  size_t setPartPageAside(bool more, PartPage& carried);
  // Once a steady sink's output, `count` bytes more, has grown large: the rest is
  // written behind, or, on one processor, in place through larger blocks.
  void chooseWayOfWriting(size_t count);
  // Hands the first `count` bytes of the block to the thread and takes the next block;
  // stopped while it waits, the writer goes on in place. Throws the thread's failure.
  void writeBehind(size_t count);
  // Writes the first `count` bytes of the block to the sink; a short write throws
  // "Disk full", the sink given up, as any failure of the sink does.
  void writeInPlace(size_t count, bool more);
  // A block of the writer's own, of the whole block size, in place of the one it had.
  void takeOwnBlock();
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
  int64_t likely_ = -1;         // the output size expected, -1 when not known
  int64_t writtenInPlace_ = 0;  // what was written before the thread started
};

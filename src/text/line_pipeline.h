#pragma once
// The line format of the input and output files and the per-line conversion loop.
// Files stream through large blocks; lines hold at most 32,767 bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "text/read_ahead.h"
#include "text/run_settings.h"
#include "text/write_behind.h"

constexpr size_t MaxLineLength = 32767;

// The error for a line longer than MaxLineLength as read. Only CR ends a line, so a
// file whose lines end in LF alone reads as one long line: the detail says so.
[[noreturn]] void throwLineTooLong(const std::string& fileName);
// The same for a line that the steps would grow past MaxLineLength.
[[noreturn]] void throwLineGrownTooLong(const std::string& fileName);

// Bytes asked of the system, or handed to it, at a time. Fewer, larger calls cost less
// in the system; the blocks of both threads stay well inside the memory a run may take.
constexpr size_t DefaultBlockSize = 512 * 1024;

// A regular file larger than this (and than two blocks) is read ahead, and an output
// that grows past it is written behind, on threads of their own; a smaller one is not
// worth the threads' start.
constexpr int64_t FileThreadThreshold = 1024 * 1024;

// The blocks each thread takes turns with: one in the system's hands, one being
// converted, one to spare. More let a thread run further ahead, but the blocks it
// fills early have left the cache when the conversion comes to them, which on one
// processor costs more than the waits it saves.
constexpr size_t FileThreadBlocks = 3;

// Told the count of lines converted so far (written or dropped); the run control draws
// it on the per-file screen.
struct ProgressHook {
  void* context = nullptr;
  // Told after every line.
  void (*show)(void* context, int64_t lineCount) = nullptr;
  // When set, told instead of show, and only the latest count: after the first line,
  // at least once in every LatestEvery lines or so, and after the last line. A screen
  // shows nothing but the latest count, so it need not be told every line; the loop
  // then counts whole runs of lines at once.
  void (*showLatest)(void* context, int64_t lineCount) = nullptr;
  static constexpr int64_t LatestEvery = 1024;
};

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

// One line as read: its bytes lie in the reader's block or its line buffer and may be
// changed in place until the next atEnd or readLine.
struct LineSpan {
  char* data = nullptr;
  size_t size = 0;
  bool held138 = false;  // the line holds at least one byte 138
};

// The input file. Its data ends at the end of the file or at the first byte 26; a
// line ends at CR or CR LF; LF is data, and so is a CR right after an LF of the line;
// NUL is skipped but still separates its neighbours.
struct LineReader {
  // Takes ownership of the open file. blockSize is for tests; 0 is taken as 1.
  explicit LineReader(FileHandle file, size_t blockSize = DefaultBlockSize);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // True when no data remains; true for good once the end or a byte 26 was met.
  // Throws FileError when the read fails, RunStopped on a stop signal.
  bool atEnd() {
    if (!ended_ && !pendingLF_ && pos_ < end_ && data_[pos_] != 26) return false;
    return atEndSlow();
  }

  // The next line, valid until the next atEnd or readLine. Throws FileError
  // "Illegal function call" for a line of more than MaxLineLength bytes, and FileError
  // on a failed read. At the end of the data it gives an empty line.
  std::string_view readLine();
  LineSpan takeLine();  // the same, changeable in place, for the conversion loop

  // The whole file's size in bytes, bytes after a byte 26 included; after close, the
  // size last seen. Throws FileError when the size cannot be read.
  int64_t size();
  const std::string& name() const { return file_.name; }
  void close();

  // For the conversion loop's bulk path, right after atEnd gave false: the unread
  // bytes of the current block, of which it takes whole lines with skipBytes.
  std::string_view unreadBytes() const { return {data_ + pos_, end_ - pos_}; }
  void skipBytes(size_t count) { pos_ += count; }

 private:
  bool atEndSlow();
  LineSpan takeLineSlow();
  bool fillBlock();  // false at the end of the file
  void spill(size_t from, size_t to);
  [[noreturn]] void throwTooLong() const;

  FileHandle file_;
  // Read into one reused block, or ahead into a ring of them. (Mapping the file would
  // save a copy, but a file cut short under a mapping turns bytes already scanned into
  // zeros.)
  size_t blockSize_;
  PageBlock block_;
  std::unique_ptr<ReadAhead> ahead_;  // for a large regular file
  char* data_ = nullptr;  // the current block's bytes
  size_t pos_ = 0;        // next unread byte of the block
  size_t end_ = 0;        // bytes held in the block
  bool ended_ = false;    // the end of the data was met
  bool eof_ = false;      // the file gave all it has
  bool pendingLF_ = false;  // the last line ended at a CR that closed its block
  std::string line_;      // a line that could not be handed out from the block
  int64_t lastSize_ = 0;
};

// The output file: each line is followed by CR LF, nothing else is added.
struct LineWriter {
  // Takes ownership of the open (emptied) file. blockSize is for tests; 0 is taken as 1.
  explicit LineWriter(FileHandle file, size_t blockSize = DefaultBlockSize);
  // Flushes what the disk takes and closes; never throws.
  ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // Appends the line and CR LF. When the disk takes a block only partly, the file is
  // closed with what it took and FileError "Disk full" is thrown; other failures
  // throw FileError too, and the file is closed.
  void writeLine(std::string_view line) {
    if (line.size() + 2 <= capacity_ - used_) {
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
    if (count <= capacity_ - used_) {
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
    if (count <= capacity_ - used_) return block_ + used_;
    return roomForSlow(count);
  }
  void commit(size_t count) { used_ += count; }

  // Bytes written so far; flushes first, so every line written counts. Throws as
  // writeLine does.
  int64_t size();
  const std::string& name() const { return file_.name; }

  // Flushes and closes. Throws as writeLine does; the file is closed either way.
  void close();

 private:
  void writeLineSlow(std::string_view line);
  char* roomForSlow(size_t count);
  void append(const char* bytes, size_t count);
  // Writes the block, or hands it to the thread; `more` when lines are still to come,
  // which is when the thread is worth starting.
  void flush(bool more);
  void finishBehind();
  [[noreturn]] void failBehind();

  FileHandle file_;
  size_t capacity_;
  PageBlock own_;          // the block until the thread starts
  char* block_;            // the block being filled
  bool regular_;           // a regular file, which may be written behind
  std::unique_ptr<WriteBehind> behind_;  // once a regular file grows large
  size_t used_ = 0;
  int64_t written_ = 0;
  int64_t writtenInPlace_ = 0;  // what was written before the thread started
};

// Reads every line of reader, passes it through the steps that settings switch on,
// writes it or drops it, and shows the count through progress after every line.
// Updates state's counters and blank-line history. Throws FileError
// "Illegal function call" when a line would pass MaxLineLength bytes (the lines
// before it are written), and whatever the reader or writer throws.
void convertLines(LineReader& reader, LineWriter& writer, const RunSettings& settings,
                  PipelineState& state, ProgressHook progress);

#include "text/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include "platform/file_error.h"
#include "platform/file_thread.h"
#include "text/byte_scan.h"
#include "text/level_routines.h"
#include "text/line_loop.h"

// The block keeps BlockSlack bytes after the data it reads, for the bulk path.
LineReader::LineReader(FileHandle file, size_t blockSize)
    : file_(std::move(file)), blockSize_(std::max<size_t>(blockSize, 1)) {
  try {
    makeBlocks();
  } catch (const std::bad_alloc&) {
    // The reader owns the file from here, also when it cannot be made.
    closeFile(file_);
    throw fileErrorFromErrno(ENOMEM, "reading", file_.name);
  }
}

void LineReader::makeBlocks() {
  // A small file is read as the lines need it, through a block no larger than it; a
  // large one is read ahead, where the process may use more than one processor.
  const int64_t size = regularFileSize(file_);
  sizeAtOpen_ = size;
  if (size >= 0 && static_cast<uint64_t>(size) < blockSize_) {
    const size_t fits = (static_cast<size_t>(size) / PageBytes + 1) * PageBytes;
    blockSize_ = std::min(blockSize_, fits);
  }
  const int processors = size > FileThreadThreshold && size > static_cast<int64_t>(2 * blockSize_)
                             ? processorsAvailable()
                             : 1;
  if (processors > 1) {
    try {
      ahead_ = std::make_unique<ReadAhead>(file_, blockSize_, BlockSlack, FileThreadBlocks,
                                           handOverPoll(processors));
    } catch (const std::system_error&) {
      // No thread to be had (a process limit): the file is read in place instead.
    }
  }
  if (!ahead_) {
    block_ = PageBlock(blockSize_ + BlockSlack);
    data_ = block_.data();
    std::memset(data_ + blockSize_, 0, BlockSlack);  // read past the data, never used
  }
}

LineReader::~LineReader() {
  ahead_.reset();
  closeFile(file_);
}

void LineReader::close() {
  ahead_.reset();
  closeFile(file_);
  ended_ = true;
}

int64_t LineReader::size() {
  if (file_.isOpen()) lastSize_ = fileSize(file_);
  return lastSize_;
}

bool LineReader::fillBlock() {
  if (eof_) return false;
  size_t got;
  if (ahead_) {
    data_ = ahead_->next(got);
  } else {
    got = readBytes(file_, block_.data(), blockSize_);
  }
  if (got == 0) {
    eof_ = true;
    return false;
  }
  pos_ = 0;
  end_ = got;
  if (surveying_) {
    const void* mark = std::memchr(data_, 26, end_);
    const size_t size = mark ? static_cast<size_t>(static_cast<const char*>(mark) - data_) : end_;
    levelRoutines().surveyLineEnds(data_, size, rules_.highBitLines, survey_);
    surveying_ = mark == nullptr;
  }
  return true;
}

bool LineReader::skipStart() {
  while (skipAtStart_ > 0) {
    if (pos_ == end_ && !fillBlock()) return false;
    const size_t count = std::min(skipAtStart_, end_ - pos_);
    pos_ += count;
    skipAtStart_ -= count;
  }
  return pos_ < end_ || fillBlock();
}

int64_t LineReader::bytesAfterEndMark() {
  if (afterEndMark_ >= 0) return afterEndMark_;
  afterEndMark_ = 0;
  if (!ended_ || !file_.isOpen() || pos_ == end_ || data_[pos_] != 26) return 0;
  int64_t seen = 0;  // bytes after the mark in the blocks before this one
  size_t from = pos_ + 1;
  do {
    for (size_t at = end_; at > from; --at)
      if (data_[at - 1] != 26 && data_[at - 1] != 0) {
        afterEndMark_ = seen + static_cast<int64_t>(at - from);
        break;
      }
    seen += static_cast<int64_t>(end_ - from);
    from = 0;
  } while (fillBlock());
  pos_ = end_;
  return afterEndMark_;
}

void LineReader::throwTooLong() const { throwLineTooLong(file_.name, rules_.unixLines); }

void LineReader::useRules(ReadRules rules) {
  rules_ = rules;
  marks_ = lineMarksFor(rules.highBitLines);
}

void LineReader::appendToLine(const char* bytes, size_t count) {
  if (lineSize_ + count > MaxLineLength) throwTooLong();
  std::memcpy(line_.get() + lineSize_, bytes, count);
  lineSize_ += count;
}

// Moves the part of the line that lies in the block into the line buffer, before the
// block is refilled or a NUL is skipped.
void LineReader::spill(size_t from, size_t to) { appendToLine(data_ + from, to - from); }

bool LineReader::atEndSlow() {
  if (ended_) return true;
  if (pos_ == end_ && !fillBlock()) {
    ended_ = true;
    return true;
  }
  if (skipAtStart_ > 0 && !skipStart()) {
    ended_ = true;
    return true;
  }
  if (pendingLF_) {
    // The CR that ended the last line closed its block; an LF after it belongs to it.
    pendingLF_ = false;
    if (data_[pos_] == '\n' && ++pos_ == end_ && !fillBlock()) {
      ended_ = true;
      return true;
    }
  }
  if (data_[pos_] == 26) {
    ended_ = true;
    return true;
  }
  return false;
}

std::string_view LineReader::readLine() {
  LineSpan line = takeLine();
  return {line.data, line.size};
}

LineSpan LineReader::takeLine() {
  // The common line: whole in the block, nothing in it but ordinary bytes, and its
  // line end (and an LF after a CR) in the block too.
  if (!pendingLF_ && !ended_ && pos_ < end_) {
    const char* base = data_;
    const char* found = findLineByte(base + pos_, base + end_, marks_);
    const size_t at = static_cast<size_t>(found - base);
    if (at + 1 < end_ && at - pos_ <= MaxLineLength) {
      const size_t start = pos_;
      const unsigned char b = static_cast<unsigned char>(*found);
      if (b == 13 || (b == 141 && rules_.highBitLines)) {
        pos_ = at + (found[1] == '\n' ? 2 : 1);
        return LineSpan{data_ + start, at - start};
      }
      if ((b == 10 && rules_.unixLines) || (b == 138 && rules_.highBitLines)) {
        pos_ = at + 1;
        return LineSpan{data_ + start, at - start};
      }
    }
  }
  return takeLineSlow();
}

LineSpan LineReader::takeLineSlow() {
  if (!line_) line_.reset(new char[MaxLineLength + 2 + BlockSlack]);
  lineSize_ = 0;
  if (atEnd()) return LineSpan{line_.get(), 0};
  // Most lines lie whole in the block and are handed out from there. A line that
  // crosses the block's end, holds a NUL or a 138 read as data is gathered in line_.
  bool spilled = false;
  bool afterLF = false;
  size_t start = pos_;
  size_t lineEnd = 0;
  for (;;) {
    if (pos_ == end_) {
      spill(start, pos_);
      spilled = true;
      if (!fillBlock()) {
        ended_ = true;
        lineEnd = start = pos_;
        break;
      }
      start = pos_;
    }
    const char* base = data_;
    size_t at = static_cast<size_t>(findLineByte(base + pos_, base + end_, marks_) - base);
    if (at != pos_) {
      afterLF = false;
      pos_ = at;
      if (pos_ == end_) continue;
    }
    const unsigned char b = static_cast<unsigned char>(data_[pos_]);
    if (b == 13 || (b == 141 && rules_.highBitLines)) {
      if (afterLF) {  // a CR right after an LF is data
        afterLF = false;
        ++pos_;
        continue;
      }
      lineEnd = pos_++;
      if (pos_ < end_) {
        if (data_[pos_] == '\n') ++pos_;
      } else {
        pendingLF_ = true;
      }
      break;
    }
    if (b == 10) {
      if (rules_.unixLines) {
        lineEnd = pos_++;
        break;
      }
      afterLF = true;
      ++lfAsData_;
      ++pos_;
    } else if (b == 138 && rules_.highBitLines) {
      if (!afterLF) {  // read as CR LF: the line ends
        lineEnd = pos_++;
        break;
      }
      // Right after an LF its CR is data, and so is its LF.
      spill(start, pos_);
      spilled = true;
      appendToLine("\r\n", 2);
      start = ++pos_;
    } else if (b == 0) {
      spill(start, pos_);
      spilled = true;
      afterLF = false;
      start = ++pos_;
    } else {  // 26: the data ends here, and nothing after it is read
      ended_ = true;
      lineEnd = pos_;
      break;
    }
  }
  if (spilled) {
    spill(start, lineEnd);
    return LineSpan{line_.get(), lineSize_};
  }
  if (lineEnd - start > MaxLineLength) throwTooLong();
  return LineSpan{data_ + start, lineEnd - start};
}

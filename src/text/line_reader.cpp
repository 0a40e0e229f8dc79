#include "text/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include "errors/file_error.h"
#include "text/bulk_limits.h"
#include "text/byte_scan.h"
#include "text/file_threads.h"
#include "text/level_routines.h"

// The block keeps BlockSlack bytes after the data it reads, for the bulk path.
LineReader::LineReader(ByteSource source, size_t blockSize)
    : source_(std::move(source)), blockSize_(std::max<size_t>(blockSize, 1)) {
  try {
    makeBlocks();
  } catch (const std::bad_alloc&) {
    // The reader owns the source from here, also when it cannot be made.
    closeSource();
    throw outOfMemoryError("reading", source_.name);
  } catch (...) {
    closeSource();
    throw;
  }
}

void LineReader::makeBlocks() {
  // A small file is read as the lines need it, through a block no larger than it; a
  // large one is read ahead, where the process may use more than one processor.
  const int64_t size = source_.sizeAtOpen;
  sizeAtOpen_ = size;
  if (size >= 0 && static_cast<uint64_t>(size) < blockSize_) {
    const size_t fits = (static_cast<size_t>(size) / PageBytes + 1) * PageBytes;
    blockSize_ = std::min(blockSize_, fits);
  }
  try {
    if (const FileThreading threading = fileThreadingFor(source_.hooks, size); threading.thread) {
      try {
        ahead_ = std::make_unique<ReadAhead>(source_, blockSize_, BlockSlack, FileThreadBlocks,
                                             threading.pollMicros);
      } catch (const std::system_error&) {
        // No thread to be had (a process limit): the file is read in place instead.
      }
    }
    if (!ahead_) {
      block_ = PageBlock(blockSize_ + BlockSlack);
      data_ = block_.data();
      std::memset(data_ + blockSize_, 0, BlockSlack);  // read past the data, never used
    }
  } catch (...) {
    closeSource();
    throw;
  }
}

LineReader::~LineReader() {
  ahead_.reset();
  closeSource();
}

void LineReader::closeSource() {
  if (!open_) return;
  open_ = false;
  if (source_.close != nullptr) source_.close(source_.context);
}

void LineReader::close() {
  ahead_.reset();
  closeSource();
  ended_ = true;
  pending_ = Follow::None;
}

int64_t LineReader::size() {
  if (open_) lastSize_ = source_.size(source_.context);
  return lastSize_;
}

bool LineReader::fillBlock() {
  if (eof_) return false;
  size_t got;
  if (startCount_ > 0) {
    data_ = start_.data();
    got = std::exchange(startCount_, 0);
  } else if (start_.size() != 0) {
    start_ = PageBlock();  // its bytes are taken (a line across its end is in line_)
    return fillBlock();
  } else if (ahead_) {
    data_ = ahead_->next(got);
  } else {
    throwIfStopped(source_.hooks);  // once a block: how a conversion notices a stop
    data_ = block_.data();
    got = source_.read(source_.context, data_, blockSize_);
  }
  if (got == 0) {
    eof_ = true;
    return false;
  }
  pos_ = 0;
  end_ = got;
  bytesRead_ += static_cast<int64_t>(got);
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
  if (!ended_ || !open_ || pos_ == end_ || data_[pos_] != 26) return 0;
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

namespace {

// The end of the run of NULs from `from` in data (before `end`), eight bytes a step:
// a run of them goes as one, as long as it is.
size_t endOfNuls(const char* data, size_t from, size_t end) {
  while (end - from >= 8) {
    uint64_t word;
    std::memcpy(&word, data + from, 8);
    if (word != 0) break;
    from += 8;
  }
  while (from < end && data[from] == 0) ++from;
  return from;
}

}  // namespace

void LineReader::throwTooLong() const { throwLineTooLong(source_.name, rules_.unixLines); }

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

// Reads on from pos_ what may still belong to the last line's end, as far as the block
// holds; gives what is still open when the block ends first.
LineReader::Follow LineReader::follow(Follow state) {
  while (pos_ < end_ && state != Follow::None && state != Follow::OwedLine) {
    const unsigned char b = static_cast<unsigned char>(data_[pos_]);
    if (state == Follow::AfterLF) {
      if (isCrByte(b)) ++pos_;
      return Follow::None;
    }
    if (isLfByte(b)) {  // the return's LF, or the LF of CR CR LF
      ++pos_;
      return Follow::None;
    }
    if (state == Follow::AfterCRCR) return Follow::OwedLine;
    if (!rules_.unixLines || !isCrByte(b)) return Follow::None;
    owedSoft_ = b == SoftCr;
    ++pos_;
    state = Follow::AfterCRCR;
  }
  return state;
}

bool LineReader::atEndSlow() {
  for (;;) {
    if (pending_ == Follow::OwedLine) return false;
    if (ended_) return true;
    if (pos_ == end_ && !fillBlock()) {
      ended_ = true;
      // A CR CR at the end of the data: the second CR ends an empty line.
      pending_ = pending_ == Follow::AfterCRCR ? Follow::OwedLine : Follow::None;
      continue;
    }
    if (skipAtStart_ > 0 && !skipStart()) {  // (before the first line: nothing pending)
      ended_ = true;
      continue;
    }
    if (pending_ != Follow::None) {
      pending_ = follow(pending_);
      continue;
    }
    if (data_[pos_] == 26) {
      ended_ = true;
      continue;
    }
    return false;
  }
}

LineSpan LineReader::takeLine() {
  // The common line: whole in the block, nothing in it but ordinary bytes, and its
  // line end (and the byte after it) in the block too.
  if (pending_ == Follow::None && !ended_ && pos_ < end_) {
    const char* base = data_;
    const char* found = findLineByte(base + pos_, base + end_, marks_);
    const size_t at = static_cast<size_t>(found - base);
    if (at + 1 < end_ && at - pos_ <= MaxLineLength) {
      const size_t start = pos_;
      const unsigned char b = static_cast<unsigned char>(*found);
      // (A 141 or 138 after a 27 may be an extended character: the careful way.)
      const bool afterEscape = rules_.wordStar && at > start && found[-1] == 27;
      if ((b == 13 || (b == SoftCr && rules_.highBitLines)) && !(afterEscape && b == SoftCr)) {
        pos_ = at + 1;
        if (found[1] == '\n')
          ++pos_;
        else if (rules_.highBitLines || rules_.unixLines)
          pending_ = follow(Follow::AfterCR);
        return LineSpan{data_ + start, at - start, b == SoftCr};
      }
      if (b == 10 && rules_.unixLines) {
        pos_ = at + 1 + isCrByte(static_cast<unsigned char>(found[1]));  // LF, or LF CR
        return LineSpan{data_ + start, at - start};
      }
      if (b == SoftLf && rules_.highBitLines && !afterEscape) {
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
  if (pending_ == Follow::OwedLine) {
    // The empty line of a CR CR without LF; what follows its CR is read next.
    pending_ = ended_ ? Follow::None : Follow::AfterCR;
    return LineSpan{line_.get(), 0, owedSoft_};
  }
  // Most lines lie whole in the block and are handed out from there. A line that
  // crosses the block's end, holds a NUL or a 138 read as data is gathered in line_.
  bool spilled = false;
  bool afterLF = false;   // the byte before is an LF of the line (data)
  bool afterNul = false;  // the byte before is a NUL, which separates its neighbours
  bool soft = false;
  Follow after = Follow::None;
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
      afterLF = afterNul = false;
      pos_ = at;
      if (pos_ == end_) continue;
    }
    const unsigned char b = static_cast<unsigned char>(data_[pos_]);
    const bool highByte = (b == SoftCr || b == SoftLf) && rules_.highBitLines;
    if (highByte && rules_.wordStar) {
      const bool afterEscape = pos_ > start
                                   ? data_[pos_ - 1] == 27
                                   : !afterNul && lineSize_ > 0 && line_[lineSize_ - 1] == 27;
      if (afterEscape) {
        // 27, the byte, 28: an extended character, text. Its 28 may open the next block.
        if (pos_ + 1 < end_) {
          if (data_[pos_ + 1] == 28) {
            pos_ += 2;
            afterLF = afterNul = false;
            continue;
          }
        } else {
          spill(start, pos_);
          spilled = true;
          ++pos_;
          if (fillBlock() && data_[pos_] == 28) {
            const char text = static_cast<char>(b);
            appendToLine(&text, 1);
            start = pos_;
            afterLF = afterNul = false;
            continue;
          }
          // No 28: the byte ends the line (after a 27 it is never data); what follows
          // it is read from here.
          lineEnd = start = pos_;
          soft = b == SoftCr;
          after = soft ? Follow::AfterCR : Follow::None;
          break;
        }
      }
    }
    if (b == 13 || (b == SoftCr && highByte)) {
      if (afterLF) {  // a CR right after an LF is data
        afterLF = afterNul = false;
        ++pos_;
        continue;
      }
      lineEnd = pos_++;
      soft = b == SoftCr;
      after = Follow::AfterCR;
      break;
    }
    if (b == 10) {
      if (rules_.unixLines) {
        lineEnd = pos_++;
        after = Follow::AfterLF;
        break;
      }
      afterLF = true;
      afterNul = false;
      ++lfAsData_;
      ++pos_;
    } else if (highByte) {  // a 138
      if (!afterLF) {       // read as CR LF: the line ends
        lineEnd = pos_++;
        break;
      }
      // Right after an LF its CR is data, and so is its LF.
      spill(start, pos_);
      spilled = true;
      appendToLine("\r\n", 2);
      afterNul = false;
      start = ++pos_;
    } else if (b == 0) {
      spill(start, pos_);
      spilled = true;
      afterLF = false;
      afterNul = true;
      start = pos_ = endOfNuls(data_, pos_ + 1, end_);
    } else {  // 26: the data ends here, and nothing after it is read
      ended_ = true;
      lineEnd = pos_;
      break;
    }
  }
  if (after != Follow::None) pending_ = follow(after);
  if (spilled) {
    spill(start, lineEnd);
    return LineSpan{line_.get(), lineSize_, soft};
  }
  if (lineEnd - start > MaxLineLength) throwTooLong();
  return LineSpan{data_ + start, lineEnd - start, soft};
}

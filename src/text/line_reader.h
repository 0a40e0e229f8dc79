#pragma once
// The input file, read from its source through large blocks (ahead on a thread of its
// own when the file is large), one line at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/byte_scan.h"
#include "text/byte_streams.h"
#include "text/input_counts.h"
#include "text/line_format.h"
#include "text/line_survey.h"
#include "text/page_block.h"
#include "text/read_ahead.h"

// One line as read: its bytes lie in the reader's block or its line buffer and may be
// changed in place until the next atEnd or readLine. BlockSlack bytes after it may be
// read (never used).
struct LineSpan {
  char* data = nullptr;
  size_t size = 0;
  bool softReturn = false;  // the line ended at a 141 (WordStar's soft return)
};

// How lines end, beyond the format's own rules; set once for a run.
struct ReadRules {
  // WordStar: 141 is read as CR and 138 as its LF right after a CR or a 141 (a page
  // break), elsewhere as the pair CR LF.
  bool highBitLines = false;
  // A lone LF ends a line too, and the line ends of other systems are one line end
  // each: LF CR, and CR CR LF (a file converted twice).
  bool unixLines = false;
  // WordStar's extended characters: a 141 or 138 between a 27 and a 28 is text.
  bool wordStar = false;
};

// The input file. Its data ends at the end of the file or at the first byte 26; a
// line ends at CR or CR LF; LF is data, and so is a CR right after an LF of the line;
// NUL is skipped but still separates its neighbours. ReadRules add line ends.
struct LineReader {
  // Takes ownership of the source (closed when the reader closes or goes, or should
  // this throw: FileError "Out of string space" when its blocks find no memory).
  // blockSize is for tests; 0 is taken as 1.
  explicit LineReader(ByteSource source, size_t blockSize = DefaultBlockSize);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // True when no data remains; true for good once the end or a byte 26 was met.
  // Throws FileError when the read fails, RunStopped when the hooks' stop flag is set.
  bool atEnd() {
    if (!ended_ && pending_ == Follow::None && pos_ < end_ && data_[pos_] != 26) return false;
    return atEndSlow();
  }

  // The next line, valid until the next atEnd or readLine. Throws FileError
  // "Illegal function call" for a line of more than MaxLineLength bytes, and FileError
  // on a failed read. At the end of the data it gives an empty line.
  std::string_view readLine();
  LineSpan takeLine();  // the same, changeable in place, for the conversion loop

  // Reads with these rules from now on (the format's own until called).
  void useRules(ReadRules rules);
  const ReadRules& rules() const { return rules_; }

  // Bytes the caller has already read from the file's start (to read its kind from
  // them): the first `count` bytes of `bytes`, which has BlockSlack bytes of room after
  // them, are handed out before anything more is read, so the start is read once.
  // Called before the first read.
  void startWith(PageBlock bytes, size_t count) {
    start_ = std::move(bytes);
    startCount_ = count;
  }
  // Skips the first count bytes of the file (a byte order mark the caller has seen
  // there); called before the first read.
  void skipAtStart(size_t count) { skipAtStart_ = count; }
  // Counts the line ends as each block is taken, up to the first byte 26; called before
  // the first read.
  void surveyLineEnds() { surveying_ = true; }
  LineEndCounts lineEndCounts() const { return survey_.counts(); }
  // LF bytes read as data inside lines so far (without Unix lines).
  int64_t lfAsData() const { return lfAsData_; }
  // Once the data ended at a byte 26: the bytes after it, trailing bytes 26 and NUL
  // left out, read to the end of the file (and never converted); 0 when the data ended
  // with the file. Throws FileError when the read fails.
  int64_t bytesAfterEndMark();

  // The whole file's size in bytes, bytes after a byte 26 included; after close, the
  // size last seen. Throws FileError when the size cannot be read.
  int64_t size();
  const std::string& name() const { return source_.name; }
  // The bytes read from the source so far (a pipe's size, once it has been read to its end).
  int64_t bytesRead() const { return bytesRead_; }
  // The source's size when it was handed over, where its reads never wait; -1 else.
  int64_t sizeAtOpen() const { return sizeAtOpen_; }
  void close();

  // For the conversion loop's bulk path, right after atEnd gave false: the unread
  // bytes of the current block, of which it takes whole lines with skipBytes.
  // None while the end of the last line is still being read.
  std::string_view unreadBytes() const {
    if (pending_ != Follow::None) return {};
    return {data_ + pos_, end_ - pos_};
  }
  void skipBytes(size_t count) { pos_ += count; }

 private:
  // What may still belong to the end of the last line, once the next bytes are seen.
  enum class Follow : unsigned char {
    None,
    AfterCR,    // its LF (or 138), or with Unix lines a CR that may begin CR CR LF
    AfterCRCR,  // Unix lines: an LF makes CR CR LF; anything else leaves the second CR
    AfterLF,    // Unix lines: a CR makes LF CR
    OwedLine,   // the second CR of a CR CR without LF ends an empty line, not yet handed out
  };
  bool isCrByte(unsigned char b) const { return b == 13 || (rules_.highBitLines && b == 141); }
  bool isLfByte(unsigned char b) const { return b == 10 || (rules_.highBitLines && b == 138); }
  Follow follow(Follow state);
  void makeBlocks();
  bool atEndSlow();
  LineSpan takeLineSlow();
  bool fillBlock();  // false at the end of the file
  bool skipStart();  // false when the file ends first
  void spill(size_t from, size_t to);
  void appendToLine(const char* bytes, size_t count);
  [[noreturn]] void throwTooLong() const;
  void closeSource();

  ByteSource source_;
  bool open_ = true;
  // Read into one reused block, or ahead into a ring of them. (Mapping the file would
  // save a copy, but a file cut short under a mapping turns bytes already scanned into
  // zeros.)
  size_t blockSize_;
  PageBlock block_;
  std::unique_ptr<ReadAhead> ahead_;  // for a large regular file
  char* data_ = nullptr;              // the current block's bytes
  size_t pos_ = 0;                    // next unread byte of the block
  size_t end_ = 0;                    // bytes held in the block
  bool ended_ = false;                // the end of the data was met
  bool eof_ = false;                  // the file gave all it has
  Follow pending_ = Follow::None;     // the last line's end is not read whole yet
  bool owedSoft_ = false;             // the owed line's CR was a 141
  ReadRules rules_;
  LineMarks marks_;  // the bytes besides CR, LF, NUL and 26 that the rules read
  // A line that could not be handed out from the block: lineSize_ bytes, with room for
  // MaxLineLength + 2 and BlockSlack more; allocated on first use.
  std::unique_ptr<char[]> line_;
  size_t lineSize_ = 0;
  int64_t lastSize_ = 0;
  int64_t sizeAtOpen_ = -1;
  PageBlock start_;         // the file's first bytes, read by the caller (startWith)
  size_t startCount_ = 0;   // bytes of start_ not yet handed out as a block
  size_t skipAtStart_ = 0;  // bytes at the start not yet skipped
  bool surveying_ = false;  // until the first byte 26
  LineEndSurvey survey_;
  int64_t lfAsData_ = 0;
  int64_t bytesRead_ = 0;
  int64_t afterEndMark_ = -1;  // counted once
};

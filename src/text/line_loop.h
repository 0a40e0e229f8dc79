#pragma once
// What the conversion loop's two paths share: the settings as the loop reads them and
// the progress count. The careful path takes one line at a time through the reader;
// the bulk path takes every ordinary whole line of a block in one sweep.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/line_pipeline.h"

// Bytes of room after the data in the reader's block and after each line built in the
// writer's block: the bulk path copies 32 bytes a step and looks at 64 at a time, and so
// may run past a line's end.
constexpr size_t BlockSlack = 64;

// Lines this long or longer go the careful way, which checks the length limit.
constexpr size_t BulkLineLimit = MaxLineLength - 64;

// The settings, read once: they do not change during a run.
struct LoopSettings {
  bool stripControls = false;
  bool limitBlankLines = false;
  bool clearHighBit = false;      // clears bit 7 of every byte first (and 141, 138 end lines)
  unsigned char keepBits = 0xFF;  // what is kept of each byte: 0x7F with clearHighBit
  bool unixLines = false;         // a lone LF ends a line too, and lines are written with LF
  bool utf8 = false;  // bytes 128-255 are written as UTF-8 (none are left with clearHighBit)
  bool unjustify = false;
  bool wordStar = false;    // the WordStar reading: dot commands, print codes and the rest
  bool paragraphs = false;  // a line that ends in a soft return is joined to the next
  bool textUtf8 = false;    // with the WordStar reading: extended characters written as UTF-8
  bool insert = false;      // an offset of at least one space goes in front
  bool remove = false;
  size_t offset = 0;
  // No offset changes a line: none is set, or the two cancel out.
  bool offsetsCancel = false;
  // Nothing but the trailing trim changes a line (the two offsets cancel out), so the
  // output is the input less the trimmed bytes, with the line end after every line.
  bool trimOnly = false;

  size_t lineEndSize() const { return unixLines ? 1 : 2; }
};

// Writes the line end of the settings at `to` (room for two bytes); gives its size.
inline size_t putLineEnd(char* to, const LoopSettings& settings) {
  if (settings.unixLines) {
    to[0] = '\n';
    return 1;
  }
  to[0] = '\r';
  to[1] = '\n';
  return 2;
}

// ClearHighBit clears bit 7 of every byte, as the high-bit table would: the loop needs
// no table of its own, and no caller need build one for it. The WordStar reading clears
// it too; paragraphs are joined only where soft returns end lines.
LoopSettings loopSettingsFor(const RunSettings& settings);

// The blank-line limiter for one trimmed line of `length`: false when the line is
// dropped (an empty line after two empty ones; counted in DroppedCount), else the
// history moves on by this line.
inline bool passesBlankLimiter(PipelineState& state, size_t length) {
  BlankHistory& history = state.history;
  if (length == 0 && history.olderEmpty && history.newerEmpty) {
    ++state.DroppedCount;
    return false;
  }
  history.olderEmpty = history.newerEmpty;
  history.newerEmpty = length == 0;
  return true;
}

// The running count, of which the hook hears the latest now and then. Should the run end in an
// error, the count of the lines finished is still told as the error passes (the screen then shows
// every line converted), once, here.
struct LoopProgress {
  // The hook hears the first line at once (as if LatestEvery lines had passed), then
  // every LatestEvery lines or so.
  LoopProgress(ProgressHook hook, int64_t lineCount)
      : hook(hook),
        startCount(lineCount),
        latest(lineCount),
        toldCount(lineCount - ProgressHook::LatestEvery) {}
  LoopProgress(const LoopProgress&) = delete;
  LoopProgress& operator=(const LoopProgress&) = delete;
  ~LoopProgress() {
    try {
      finish(latest);
    } catch (...) {
      // The error that ends the run is the one to report.
    }
  }

  // More lines are done; lineCount is the count after them.
  void afterLines(int64_t lineCount) {
    if (hook.showLatest == nullptr) return;
    latest = lineCount;
    if (lineCount - toldCount >= ProgressHook::LatestEvery) [[unlikely]]
      tellLatest(lineCount);
  }

  // After the last line: the hook hears the final count, unless it has.
  void finish(int64_t lineCount) {
    latest = lineCount;
    if (hook.showLatest != nullptr && lineCount != startCount && lineCount != toldCount)
      tellLatest(lineCount);
  }

 private:
  [[gnu::noinline]] void tellLatest(int64_t lineCount) {
    toldCount = lineCount;  // first, should the hook throw
    hook.showLatest(hook.context, lineCount);
  }

  ProgressHook hook;
  int64_t startCount;
  int64_t latest;     // the count after the lines done so far
  int64_t toldCount;  // the count the latest-only form last heard
};

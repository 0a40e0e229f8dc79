#pragma once
// What the conversion loop's two paths share: the settings as the loop reads them and
// the progress count. The careful path takes one line at a time through the reader;
// the bulk path takes every ordinary whole line of a block in one sweep.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/line_pipeline.h"
#include "text/progress_text.h"
#include "text/text_ops.h"

// Bytes of room after the data in the reader's block and after each line built in the
// writer's block: the bulk path copies 32 bytes a step and looks at 64 at a time, and so
// may run past a line's end.
constexpr size_t BlockSlack = 64;

// Lines this long or longer go the careful way, which checks the length limit.
constexpr size_t BulkLineLimit = MaxLineLength - 64;

// The settings, read once: they do not change during a run.
struct LoopSettings {
  ByteTable table{};
  bool highBitOnly = false;  // the table only clears bit 7
  bool stripControls = false;
  bool limitBlankLines = false;
  bool clearHighBit = false;
  bool unjustify = false;
  bool insert = false;  // an offset of at least one space goes in front
  bool remove = false;
  size_t offset = 0;
  // Nothing but the trailing trim changes a line (the two offsets cancel out), so the
  // output is the input less the trimmed bytes, with CR LF after every line.
  bool trimOnly = false;
};

LoopSettings loopSettingsFor(const RunSettings& settings, const PipelineState& state);

// The blank-line limiter for one trimmed line of `length`: false when the line is
// dropped (an empty line after two empty ones; counted in DroppedCount), else the
// history moves on by this line.
inline bool passesBlankLimiter(PipelineState& state, size_t length) {
  BlankHistory& history = state.History;
  if (length == 0 && history.olderEmpty && history.newerEmpty) {
    ++state.DroppedCount;
    return false;
  }
  history.olderEmpty = history.newerEmpty;
  history.newerEmpty = length == 0;
  return true;
}

// The running count, told to the hook after every line, or in its latest-only form.
struct LoopProgress {
  // The latest-only form hears the first line at once (as if LatestEvery lines had
  // passed), then every LatestEvery lines or so, and whenever the count grows a digit.
  LoopProgress(ProgressHook hook, int64_t lineCount)
      : hook(hook), text(lineCount), startCount(lineCount),
        toldCount(lineCount - ProgressHook::LatestEvery) {
    placeLastCell();
  }
  LoopProgress(const LoopProgress&) = delete;
  LoopProgress& operator=(const LoopProgress&) = delete;

  // lines more lines are done; lineCount is the count after them. In the latest-only
  // form the odometer counts them and its last digit goes straight into the screen's
  // cell; only a carry takes the longer way.
  void afterLines(int64_t lineCount, int64_t lines) {
    if (hook.showLatest != nullptr) {
      char& last = text.text[sizeof text.text - 1];
      const int64_t digit = last - '0' + lines;
      if (digit < 10) [[likely]] {
        last = static_cast<char>('0' + digit);
        *lastCell = static_cast<uint8_t>(last);
      } else if (carryInto(lines)) [[unlikely]] {
        tellLatest(lineCount);
        return;
      }
      if (lineCount - toldCount >= ProgressHook::LatestEvery) [[unlikely]]
        tellLatest(lineCount);
    } else if (hook.show != nullptr) {
      tellEach(lines);
    }
  }

  [[gnu::noinline]] void tellEach(int64_t lines) {
    for (; lines > 0; --lines) {
      text.increment();
      hook.show(hook.context, text.view());
    }
  }

  // After the last line: the latest-only form hears the final count.
  void finish(int64_t lineCount) {
    if (hook.showLatest != nullptr && lineCount != startCount && lineCount != toldCount)
      tellLatest(lineCount);
  }

  [[gnu::noinline]] void tellLatest(int64_t lineCount) {
    hook.showLatest(hook.context, text.view());
    toldCount = lineCount;
  }

  // Adds lines to the odometer with its carries, writing the digits that change into
  // the cells. True when the text grew a digit: the cells then wait for the hook.
  [[gnu::noinline]] bool carryInto(int64_t lines) {
    char* digits = text.text;
    size_t at = sizeof text.text;
    int64_t carry = lines;
    while (carry > 0 && at-- > text.first) {
      const int64_t sum = digits[at] - '0' + carry;
      digits[at] = static_cast<char>('0' + sum % 10);
      carry = sum / 10;
      writeCell(at);
    }
    if (carry == 0) return false;
    for (; carry > 0; carry /= 10) digits[--text.first] = static_cast<char>('0' + carry % 10);
    digits[text.first - 1] = ' ';
    placeLastCell();
    return true;
  }

  // The cell of text[at] (the blank before the digits goes in the first cell).
  void writeCell(size_t at) {
    const size_t cell = at - text.first + 1;
    if (hook.countCells != nullptr && cell < static_cast<size_t>(hook.cellRoom))
      hook.countCells[cell * static_cast<size_t>(hook.cellStride)] = static_cast<uint8_t>(text.text[at]);
  }

  void placeLastCell() {
    const size_t cell = sizeof text.text - text.first;
    lastCell = hook.countCells != nullptr && hook.cellRoom > 0 &&
                       cell < static_cast<size_t>(hook.cellRoom)
                   ? hook.countCells + cell * static_cast<size_t>(hook.cellStride)
                   : &spareCell;
  }

  ProgressHook hook;
  ProgressText text;  // the count so far, counted up in place
  int64_t startCount;
  int64_t toldCount;  // the count the latest-only form last heard
  uint8_t* lastCell = nullptr;  // the screen cell of the last digit, or spareCell
  uint8_t spareCell = 0;
};

// Converts the whole lines at the front of bytes that hold nothing for the careful
// path (no NUL, 26 or 138, no LF but the one after a CR, none near the length limit),
// each line's CR and the byte after it inside bytes. Returns the bytes taken; 0 when
// the next line must go the careful way. Counts and shows the lines as convertLines.
size_t convertBulk(std::string_view bytes, LineWriter& writer, const LoopSettings& settings,
                   PipelineState& state, LoopProgress& progress);

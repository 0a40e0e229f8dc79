#pragma once
// The settings of one run and the cells that the line pipeline carries from line to
// line and from file to file.

#include <cstdint>
#include <string>

// What the engine does to each line: one record per run, filled by the command line
// or the options form; everything starts false or 0.
struct RunSettings {
  bool InsertOffset = false;
  bool RemoveOffset = false;
  bool LimitBlankLines = false;
  bool ClearHighBit = false;
  bool Unjustify = false;
  bool StripControls = false;
  int OffsetAmount = 0;     // 0 to 9, shared by InsertOffset and RemoveOffset
  bool unixLines = false;   // /U: a lone LF also ends a line, and lines are written with LF
  bool utf8Output = false;  // /C: bytes 128-255 are written as UTF-8 of code page 437
  bool wordStar = false;    // /W: read as a WordStar document (wordstar_steps.h); clears bit 7
  bool paragraphs = false;  // /P: with bit 7 cleared, a soft return joins its line to the next
};

// The last two lines let through by the blank-line limiter. Only their emptiness is
// ever looked at, so only that is kept. Both start non-empty and are never reset
// during a run.
struct BlankHistory {
  bool olderEmpty = false;
  bool newerEmpty = false;
};

// What the pipeline updates besides reading the settings: the limiter's history (kept
// across files) and the per-file counters.
struct PipelineState {
  BlankHistory history;
  int64_t LineCount = 0;     // lines read from the current file
  int64_t DroppedCount = 0;  // blank lines dropped from the current file
};

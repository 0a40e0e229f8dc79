#pragma once
// The settings as the conversion loop reads them: the run's settings worked out once
// into what each of its two paths asks of a line. The careful path takes one line at a
// time through the reader; the bulk path takes every ordinary whole line of a block in
// one sweep.

#include <cstddef>

#include "text/line_format.h"
#include "text/run_settings.h"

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

  size_t lineEndSize() const { return writtenLineEnd(unixLines).size(); }
};

// ClearHighBit clears bit 7 of every byte, as the high-bit table would: the loop needs
// no table of its own, and no caller need build one for it. The WordStar reading clears
// it too; paragraphs are joined only where soft returns end lines.
LoopSettings loopSettingsFor(const RunSettings& settings);

#pragma once
// A WordStar document read as WordStar reads it, line by line, before the other line
// steps: the extended characters 27 c 28, bit 7, dot commands, print codes, binding
// spaces, soft hyphens and overprint; and paragraphs whose lines end in soft returns
// (141) joined into one line each. The careful path and the bulk sweep hand their lines
// to wordStarLine, so each rule is written once.

#include <cstddef>
#include <cstdint>

#include "text/blank_limiter.h"
#include "text/byte_scan.h"
#include "text/line_steps.h"
#include "text/loop_settings.h"

// What readWordStarText made of a line.
struct WordStarText {
  size_t length = 0;
  bool softHyphen = false;  // it ends in a soft hyphen written as "-", spaces after it aside
  // The line held a 27 (perhaps an extended character, whose byte keeps bit 7): bit 7 of
  // every other byte is cleared already, and the bytes are to be written as they are.
  // Otherwise the steps clear bit 7 as they copy the line.
  bool bitsCleared = false;
  bool escape = false;  // the line held a 27 and escapes were not to be read: nothing made
};

// The print codes, dropped wherever they stand: 1-7, 11, 14, 16-25, 28, 29, and 27 (a
// 27 left over once the extended characters are read begins none).
constexpr bool isPrintCode(unsigned char b) {
  constexpr uint32_t codes = 0x3BFF48FEu;
  return b < 32 && ((codes >> b) & 1) != 0;
}

// Reads from[0, length), one line, as WordStar's text into `to` (room for length + 8
// bytes), in this order: each 27 c 28 is the byte c, which keeps its bit 7; every
// other byte loses bit 7 (see bitsCleared); print codes go; 15 (a binding space) is a
// space; a 30 or 31 (a soft hyphen) is "-" where only spaces (and what goes) follow it,
// and goes elsewhere; 8 (overprint) keeps one of the bytes around it: the other where
// one is "_", else the later one (at the start of the line, or with nothing after it,
// it goes). A dot command is left for wordStarLine, which sees the line's first byte.
// Without `escapes`, a line that holds a 27 is left alone (escape).
WordStarText readWordStarText(char* to, const char* from, size_t length, bool escapes);

// True for a dot command: a line as read whose first byte, once the extended characters
// are read and bit 7 is cleared, is "." (before the print codes go: a print code in front
// makes no dot command).
inline bool isDotCommand(const char* line, size_t length) {
  if (length == 0) return false;
  const unsigned char first = static_cast<unsigned char>(line[0]);
  if (first == 27 && length >= 3 && line[2] == 28) return line[1] == '.';
  return (first & 0x7F) == '.';
}

// One line as the WordStar reading and the paragraphs leave it (bytes masked by the
// steps' keepBits), `trimmed` its length once trimmed; soft when
// it ended in a soft return; noControls when it holds no byte below 32 (bit 7 masked),
// so that its trim is the trim of every blank. (A dot command never comes here: the
// callers leave it out, neither written nor counted.) With
// paragraphs, a line that ended in a soft return is joined to the next: its trailing
// blanks and the next line's leading blanks become one space, or nothing after a soft
// hyphen (whose "-" goes too); the paragraph counts as one line, the limiter sees it
// whole, and the offsets go in front of its first text. Counts the lines in LineCount.
template <class Kernel>
[[gnu::always_inline]] inline void wordStarLine(LineSteps& steps, const char* line, size_t trimmed,
                                                bool soft, bool softHyphen,
                                                bool noControls = false) {
  const LoopSettings& settings = steps.settings;
  PipelineState& state = steps.state;
  if (!settings.paragraphs) {
    ++state.LineCount;  // first, as in the careful path, should the write fail
    steps.template convert<Kernel>(line, trimmed);
    return;
  }
  Paragraph& paragraph = steps.paragraph;
  if (!paragraph.open) ++state.LineCount;
  const unsigned char keepBits = settings.keepBits;
  size_t to = trimmed;
  bool hyphen = false;
  if (soft) {
    if (!noControls && !settings.stripControls) to = trimmedLength(line, to, true, keepBits);
    hyphen = softHyphen && to > 0 && line[to - 1] == '-';
    to -= hyphen;
  }
  size_t from = 0;
  if (paragraph.open)
    while (from < to && (static_cast<unsigned char>(line[from]) & keepBits) <= 32) ++from;
  if (from < to) {
    if (!paragraph.hasText) {
      if (settings.limitBlankLines) passesBlankLimiter(state, to - from);  // passes: not empty
      steps.template write<Kernel>(line + from, to - from, true, false, !soft);
    } else {
      steps.template write<Kernel>(line + from, to - from, false, !paragraph.noSpace, !soft);
    }
    paragraph.hasText = true;
    paragraph.noSpace = false;
  } else if (!soft) {
    // The paragraph ends with a line that adds no text.
    if (paragraph.hasText || !settings.limitBlankLines || passesBlankLimiter(state, 0))
      steps.endLine();
  }
  if (hyphen) paragraph.noSpace = true;
  paragraph.open = soft;
  if (!soft) paragraph = Paragraph{};
}

// At the end of the data: a paragraph still open ends as a line does.
void finishParagraph(LineSteps& steps);

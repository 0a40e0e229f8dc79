#pragma once
// The steps of the loop after the trim, for one line: the blank-line limiter, the copy
// with bit 7 cleared, un-justify, the offsets, UTF-8 and the line end. The one
// definition of each; the careful path and every bulk sweep hand their lines to it,
// and the compacting and trim-only sweeps are proven equal to it by the tests.

#include <cstring>
#include <memory>
#include <string>

#include "text/blank_limiter.h"
#include "text/bulk_limits.h"
#include "text/chunk_kernel.h"
#include "text/line_end.h"
#include "text/line_writer.h"
#include "text/loop_settings.h"
#include "text/unjustify_copy.h"
#include "text/utf8_output.h"

// Copies count bytes (at least 64, in steps of 64) with each byte masked by keepBits.
template <class Kernel>
[[gnu::always_inline]] inline void copyLineMasked(char* to, const char* from, size_t count,
                                                  unsigned char keepBits) {
  if (keepBits == 0xFF) {
    Kernel::copyLine(to, from, count);
    return;
  }
  for (size_t i = 0; i == 0 || i < count; i += KernelChunk)
    Kernel::copyMasked(to + i, from + i, keepBits);
}

// The paragraph being joined from lines that end in soft returns (wordstar_steps.h).
struct Paragraph {
  bool open = false;     // the last line ended in a soft return: this one goes on with it
  bool hasText = false;  // some of its text is written (so the limiter has passed it)
  bool noSpace = false;  // that text ended in a soft hyphen: the next joins without a space
};

// One line through every step of the loop after the trim, built in place at the end of
// the writer's block (or in spare when the block is too small for it). The careful path
// and every bulk sweep hand their lines to it.
struct LineSteps {
  const LoopSettings& settings;
  PipelineState& state;
  LineWriter& writer;
  const std::string& fileName;  // for the error of a line grown too long
  // For a writer with a tiny block: room for the longest line written, with BlockSlack
  // bytes after it; made on first use.
  std::unique_ptr<char[]>& spare;
  Paragraph& paragraph;
  // With the WordStar reading: room for a line as read and its reading, MaxLineLength +
  // 2 * BlockSlack bytes.
  char* scratch = nullptr;

  // The line as read, `length` its length once trimmed (trimmedLength of the bytes
  // masked by keepBits). Bytes up to 63 past the line's trimmed end may be read.
  // Throws FileError "Illegal function call" when the offset would take the line past
  // MaxLineLength, and whatever the writer throws.
  template <class Kernel>
  [[gnu::always_inline]] void convert(const char* line, size_t length) {
    if (settings.limitBlankLines && !passesBlankLimiter(state, length)) return;
    write<Kernel>(line, length, true, false, true);
  }

  // The steps after the limiter for a trimmed line, or a part of a joined one: with
  // `offsets` the offsets go in front (a line, or a paragraph's first part), with
  // `space` one space does instead (a later part), and with `lineEnd` the line end
  // follows.
  template <class Kernel>
  [[gnu::always_inline]] void write(const char* line, size_t length, bool offsets, bool space,
                                    bool lineEnd) {
    // The line goes in after room for an inserted offset, so that it need not move.
    const size_t room = offsets ? (settings.insert ? settings.offset : 0) : space;
    const size_t need = (settings.utf8 ? 3 : 1) * (room + length) + 2;
    char* out = writer.roomFor(need + BlockSlack);
    const bool direct = out != nullptr;
    if (!direct) out = spareRoom();
    char* text = out + room;
    if (settings.unjustify)  // the copy, the high bit and un-justify in one pass
      length = unjustifyCopyWith<Kernel>(text, line, length, settings.keepBits);
    else
      copyLineMasked<Kernel>(text, line, length, settings.keepBits);
    size_t lead = room;
    size_t cut = 0;  // bytes of the line itself that the removed offset takes
    if (offsets) {
      // The offset goes in front of the line as un-justify left it.
      if (settings.insert && length > 0 && length + settings.offset > MaxLineLength) [[unlikely]]
        throwLineGrownTooLong(fileName);
      lead = settings.insert && length > 0 ? settings.offset : 0;
      if (settings.remove && lead + length >= settings.offset) {
        const size_t fromLead = settings.offset < lead ? settings.offset : lead;
        lead -= fromLead;
        cut = settings.offset - fromLead;
      }
    }
    if (lead > 0) std::memset(text - lead, ' ', lead);
    char* start = text - lead + cut;
    size_t total = lead + length - cut;
    if (start != out) std::memmove(out, start, total);
    if (settings.utf8) total = expandToUtf8InPlace(out, total);
    if (lineEnd) total += putLineEnd(out + total, settings);
    if (direct)
      writer.commit(total);
    else
      writer.appendBytes(out, total);
  }

  // The line end alone, after a joined line whose last part held no text.
  void endLine() {
    char end[2];
    writer.appendBytes(end, putLineEnd(end, settings));
  }

  [[gnu::noinline]] char* spareRoom() {
    if (!spare) spare.reset(new char[3 * (MaxLineLength + 16) + 2 + BlockSlack]);
    return spare.get();
  }
};

#pragma once
// The sweep of the WordStar reading and of joined paragraphs line by line, for the
// settings the chunk sweep (sweep_wordstar_chunks.h) does not take (un-justify, the
// limiter, offsets) and the lines it leaves: as the sweep of every step, each line handed
// to wordStarLine with whether it ended in a soft return. A line that holds a control byte (below
// 32 once bit 7 is cleared: print codes, binding spaces, soft hyphens, overprint) is read by
// readWordStarText into the scratch room on the way; one that holds a 27, which may begin an
// extended character across its line end, is left to the careful path. Any other line needs only
// bit 7 cleared, and to be left out when it is a dot command.

#include <cstddef>

#include "text/byte_scan.h"
#include "text/sweep_common.h"
#include "text/wordstar_steps.h"

// The line masks of a chunk, and its control bytes: below 32 once bit 7 is masked, line
// ends aside (the LF mask is of the raw bytes, so a 138 is one).
struct WordStarMasks {
  ChunkMasks line;
  uint64_t controls = 0;
};

template <bool Blanks, class Kernel>
[[gnu::always_inline]] inline WordStarMasks wordStarMasks(const char* at, unsigned char mark,
                                                          unsigned char keepBits, bool controls) {
  if (!controls) return WordStarMasks{Kernel::template lineMasks<Blanks>(at, mark, keepBits), 0};
  const ChunkMasks line = Kernel::template lineMasks<Blanks>(at, mark, keepBits);
  const SpaceMasks space = Kernel::spaceMasks(at, keepBits);
  return WordStarMasks{line, space.blanks & ~space.spaces & ~line.cr & ~line.lf};
}

// The line from[0, length) without its print codes and with its binding spaces as
// spaces, packed into `to` a chunk at a time (room for length + 64 bytes), when those
// are its only control bytes: what readWordStarText would make of it, with bit 7 still
// to be cleared. -1 when the line holds another control byte (a soft hyphen, an
// overprint, a 27), which readWordStarText must read.
template <bool Blanks, class Kernel>
[[gnu::always_inline]] inline ptrdiff_t plainWordStarText(char* to, const char* from, size_t length,
                                                          unsigned char mark,
                                                          unsigned char keepBits) {
  size_t out = 0;
  for (size_t k = 0; k < length; k += Chunk) {
    const uint64_t inLine = length - k < Chunk ? bitsBelow(length - k) : ~uint64_t{0};
    const uint64_t controls =
        wordStarMasks<Blanks, Kernel>(from + k, mark, keepBits, true).controls & inLine;
    uint64_t spaces = 0;  // the binding spaces
    for (uint64_t each = controls; each != 0; each &= each - 1) {
      const unsigned char b = static_cast<unsigned char>(from[k + lowestBit(each)]);
      if ((b & 0x7F) == 15)
        spaces |= each & (~each + 1);
      else if (b == 27 || !isPrintCode(b & 0x7F))
        return -1;
    }
    const uint64_t keep = inLine & ~(controls & ~spaces);
    const size_t count = Kernel::compact(to + out, from + k, keep, 0xFF);
    for (; spaces != 0; spaces &= spaces - 1)
      to[out + std::popcount(keep & bitsBelow(lowestBit(spaces)))] = ' ';
    out += count;
  }
  return static_cast<ptrdiff_t>(out);
}

template <bool Blanks, class Kernel>
[[gnu::always_inline]] inline size_t sweepWordStar(const char* data, size_t size, LineSteps& steps,
                                                   LoopProgress& progress) {
  if (size <= Chunk) return 0;
  PipelineState& state = steps.state;
  const LoopSettings& settings = steps.settings;
  const unsigned char mark = markByte(settings);
  const unsigned char keepBits = settings.keepBits;
  const bool wordStar = settings.wordStar;
  const size_t limit = size - Chunk;  // a chunk's last CR has the byte after it in data
  size_t lineStart = 0;               // the start of the line that the next CR ends
  uint64_t crCarry = 0;
  bool lineControls = false;
  int64_t counted =
      state.LineCount;  // the line not yet ended holds a control byte before this chunk
  // The masks of a few chunks ahead, worked out together (a short batch: the lines the
  // careful path takes come now and then, and a sweep stops at each).
  constexpr size_t Ahead = 8;
  WordStarMasks batch[Ahead];
  size_t batchStart = 0, batchEnd = 0;
  for (size_t i = 0; i < limit; i += Chunk) {
    if (i == batchEnd) {
      const size_t count = std::min(Ahead, (limit - i + Chunk - 1) / Chunk);
      for (size_t c = 0; c < count; ++c)
        batch[c] = wordStarMasks<Blanks, Kernel>(data + i + Chunk * c, mark, keepBits, wordStar);
      batchStart = i;
      batchEnd = i + count * Chunk;
    }
    const WordStarMasks& masks = batch[(i - batchStart) / Chunk];
    const ChunkEnds found = lineEnds(masks.line, crCarry, i, lineStart, settings.unixLines, true,
                                     joinsLineEnd(static_cast<unsigned char>(data[i + Chunk]), mark,
                                                  keepBits, settings.unixLines));
    uint64_t ends = found.ends;
    bool stopped = found.stop != 0;
    if (stopped) ends &= bitsBelow(lowestBit(found.stop));
    for (; ends != 0; ends &= ends - 1) {
      const size_t bit = lowestBit(ends);
      const size_t at = i + bit;
      const bool soft = static_cast<unsigned char>(data[at]) == SoftCr;
      const uint64_t fromStart = lineStart > i ? ~bitsBelow(lineStart - i) : ~uint64_t{0};
      if (wordStar && isDotCommand(data + lineStart, at - lineStart)) {
        // Neither written nor counted. (A 27 first may be an extended character, which
        // the line end may be part of: the careful way.)
        if (data[lineStart] == 27 || data[at - 1] == 27) {
          stopped = true;
          break;
        }
      } else if (lineControls || (masks.controls & fromStart & bitsBelow(bit)) != 0) {
        char* line = steps.scratch;
        const ptrdiff_t packed = plainWordStarText<Blanks, Kernel>(line, data + lineStart,
                                                                   at - lineStart, mark, keepBits);
        WordStarText text{static_cast<size_t>(packed)};
        if (packed < 0) {
          text = readWordStarText(line, data + lineStart, at - lineStart, false);
          if (text.escape) {
            stopped = true;
            break;
          }
        }
        wordStarLine<Kernel>(steps, line, trimmedLength(line, text.length, Blanks, keepBits), soft,
                             text.softHyphen, packed >= 0);
      } else {
        const size_t end = keptEnd<Blanks>(data, masks.line, i, bit, lineStart, keepBits);
        wordStarLine<Kernel>(steps, data + lineStart, end - lineStart, soft, false, wordStar);
      }
      lineStart = afterLineEnd(data, at);
      lineControls = false;
    }
    // (Told only of lines counted: a dot command or a joined line counts none.)
    if (state.LineCount != counted) progress.afterLines(counted = state.LineCount);
    if (stopped) break;
    // The controls of the line still open, from its start on.
    if (lineStart < i + Chunk)
      lineControls |=
          (masks.controls & (lineStart > i ? ~bitsBelow(lineStart - i) : ~uint64_t{0})) != 0;
  }
  return lineStart;
}

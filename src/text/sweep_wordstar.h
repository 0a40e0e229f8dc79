#pragma once
// The sweep of the WordStar reading and of joined paragraphs: line by line, as the
// sweep of every step, each line handed to wordStarLine with whether it ended in a soft
// return. With the WordStar reading every byte below 32 (bit 7 cleared) but a line end
// goes the careful way, so a line here holds only text, soft spaces and high-bit
// letters: all it needs is bit 7 cleared, and to be left out when it is a dot command.

#include "text/sweep_common.h"
#include "text/wordstar_steps.h"

template <bool Blanks, class Kernel>
[[gnu::always_inline]] inline ChunkMasks wordStarMasks(const char* at, unsigned char mark,
                                                       unsigned char keepBits, bool controls) {
  if (!controls) return Kernel::template lineMasks<Blanks>(at, mark, keepBits);
  const JustifyMasks masks = Kernel::template justifyMasks<Blanks>(at, mark, keepBits);
  ChunkMasks line = masks.line;
  // (The LF mask is of the raw bytes, so a 138 stays careful.)
  line.careful |= masks.blanks & ~masks.spaces & ~line.cr & ~line.lf;
  return line;
}

template <bool Blanks, class Kernel>
[[gnu::always_inline]] inline size_t sweepWordStar(const char* data, size_t size, LineSteps& steps,
                                                   LoopProgress& progress) {
  if (size <= Chunk) return 0;
  PipelineState& state = steps.state;
  const LoopSettings& settings = steps.settings;
  const unsigned char mark = markByte(settings);
  const unsigned char keepBits = settings.keepBits;
  const bool controls = settings.wordStar;
  const size_t limit = size - Chunk;  // a chunk's last CR has the byte after it in data
  size_t lineStart = 0;               // the start of the line that the next CR ends
  uint64_t crCarry = 0;
  ChunkMasks batch[BatchChunks];
  size_t batchStart = 0, batchEnd = 0;
  for (size_t i = 0; i < limit; i += Chunk) {
    if (i == batchEnd) {
      const size_t count = std::min(BatchChunks, (limit - i + Chunk - 1) / Chunk);
      for (size_t c = 0; c < count; ++c)
        batch[c] = wordStarMasks<Blanks, Kernel>(data + i + Chunk * c, mark, keepBits, controls);
      batchStart = i;
      batchEnd = i + count * Chunk;
    }
    const ChunkMasks& masks = batch[(i - batchStart) / Chunk];
    const ChunkEnds found = lineEnds(masks, crCarry, i, lineStart, settings.unixLines, true,
                                     joinsLineEnd(static_cast<unsigned char>(data[i + Chunk]), mark,
                                                  keepBits, settings.unixLines));
    uint64_t ends = found.ends;
    const uint64_t stop = found.stop;
    if (stop != 0) ends &= bitsBelow(lowestBit(stop));
    for (; ends != 0; ends &= ends - 1) {
      const size_t bit = lowestBit(ends);
      const size_t at = i + bit;
      const size_t end = keptEnd<Blanks>(data, masks, i, bit, lineStart, keepBits);
      const bool soft = static_cast<unsigned char>(data[at]) == 141;
      wordStarLine<Kernel>(steps, data + lineStart, at - lineStart, end - lineStart, soft, false);
      lineStart = afterLineEnd(data, at);
    }
    progress.afterLines(state.LineCount);
    if (stop != 0) break;
  }
  return lineStart;
}

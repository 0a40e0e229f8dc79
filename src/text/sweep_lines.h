#pragma once
// The line-by-line sweep: every line that ends in a whole chunk, cut at its line end,
// its trailing trim read off the trimmed bits. With TrimOnly a line is copied straight
// to the writer; otherwise it goes through LineSteps. It takes any settings, and any
// writer's block, however small.

#include "text/line_end.h"
#include "text/sweep_common.h"

// Appends the line and its line end straight into the writer's block.
template <class Kernel>
[[gnu::always_inline]] inline void emitTrimmed(LineWriter& writer, const LoopSettings& settings,
                                               const char* line, size_t length) {
  char* out = writer.roomFor(length + 2 + BlockSlack);
  if (out == nullptr) {
    char end[2];
    writer.appendBytes(line, length);
    writer.appendBytes(end, putLineEnd(end, settings));
    return;
  }
  Kernel::copyLine(out, line, length);
  writer.commit(length + putLineEnd(out + length, settings));
}

template <bool Blanks, bool TrimOnly, class Kernel>
[[gnu::always_inline]] inline size_t sweepLines(const char* data, size_t size, LineSteps& steps,
                                                LoopProgress& progress) {
  const SweepFrame frame(steps, size);
  if (frame.empty()) return 0;
  PipelineState& state = frame.state;
  LineWriter& writer = frame.writer;
  const LoopSettings& settings = frame.settings;
  const unsigned char mark = frame.mark;
  const unsigned char keepBits = settings.keepBits;
  const size_t limit = frame.limit;
  size_t lineStart = 0;  // the start of the line that the next CR ends
  uint64_t crCarry = 0;
  ChunkMasks batch[BatchChunks];
  size_t batchStart = 0, batchEnd = 0;
  for (size_t i = 0; i < limit; i += Chunk) {
    if (i == batchEnd) {
      const size_t count = scanBatch<Blanks, Kernel>(data, i, limit, mark, keepBits, batch);
      batchStart = i;
      batchEnd = i + count * Chunk;
    }
    const ChunkMasks& masks = batch[(i - batchStart) / Chunk];
    const ChunkEnds found = lineEnds(masks, crCarry, i, lineStart, settings.unixLines, mark != 0,
                                     joinsLineEnd(static_cast<unsigned char>(data[i + Chunk]), mark,
                                                  keepBits, settings.unixLines));
    uint64_t cr = found.ends;
    const uint64_t stop = found.stop;
    if (stop != 0) cr &= bitsBelow(lowestBit(stop));
    if (cr == 0) {
      if (stop != 0) break;
      continue;
    }
    int64_t lines = 0;
    // TrimOnly: room for every line that ends in the chunk, each with its CR LF, taken
    // once; cursor runs through it.
    char* room = nullptr;
    char* cursor = nullptr;
    if constexpr (TrimOnly) room = cursor = writer.roomFor(i + 2 * Chunk - lineStart + BlockSlack);
    for (uint64_t ends = cr; ends != 0; ends &= ends - 1) {
      const size_t bit = lowestBit(ends);
      const size_t end = keptEnd<Blanks>(data, masks, i, bit, lineStart, keepBits);
      if constexpr (TrimOnly) {
        const size_t length = end - lineStart;
        if (cursor != nullptr) {
          Kernel::copyLine(cursor, data + lineStart, length);
          cursor += length + putLineEnd(cursor + length, settings);
        } else {
          emitTrimmed<Kernel>(writer, settings, data + lineStart, length);
        }
      } else {
        ++state.LineCount;  // first, as in the careful path, should the write fail
        steps.template convert<Kernel>(data + lineStart, end - lineStart);
      }
      lineStart = afterLineEnd(data, i + bit);
      ++lines;
    }
    if constexpr (TrimOnly) {
      if (room != nullptr) writer.commit(static_cast<size_t>(cursor - room));
      state.LineCount += lines;
    }
    progress.afterLines(state.LineCount);
    if (stop != 0) break;
  }
  return lineStart;
}

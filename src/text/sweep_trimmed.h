#pragma once
// The sweep with nothing but the trailing trim: the output is the input with the trim
// cut out before each line end and the settings' line end in its place. Each chunk is
// read once: copied, as its masks are worked out, into the writer's room past what it
// holds, where the line not yet ended lands; each line end then moves where the rest
// lands back by the bytes trimmed, and the next 64 bytes are copied there. So no copy
// depends on a line's length. Bytes up to 63 past the data may be read, and the room
// asked of the writer, once a batch of chunks, covers the unfinished line, the batch's
// lines and 64 bytes past them. Sets tooSmall, and gives the bytes taken so far, when
// the writer's block cannot hold that room.

#include "text/sweep_common.h"

template <bool Blanks, class Kernel>
[[gnu::always_inline]] inline size_t sweepTrimmed(const char* data, size_t size, LineSteps& steps,
                                                  LoopProgress& progress, bool& tooSmall) {
  if (size <= Chunk) return 0;
  PipelineState& state = steps.state;
  LineWriter& writer = steps.writer;
  const LoopSettings& settings = steps.settings;
  const unsigned char mark = markByte(settings);
  const size_t endSize = settings.lineEndSize();
  const size_t limit = size - Chunk;  // a chunk's last CR has the byte after it in data
  size_t lineStart = 0;               // the start of the line that the next line end ends
  uint64_t crCarry = 0;
  // Where, in the writer's room taken for the batch, the line from lineStart lands;
  // the bytes from lineStart to the end of the last chunk are there already.
  char* out = nullptr;
  char* committed = nullptr;  // the end of what the writer holds, in the room
  UntoldLines untold(progress, state.LineCount);
  size_t batchEnd = 0;
  for (size_t i = 0; i < limit; i += Chunk) {
    if (i == batchEnd) {
      const size_t count = std::min(BatchChunks, (limit - i + Chunk - 1) / Chunk);
      batchEnd = i + count * Chunk;
      // The line may have begun past this chunk's start, after a CR LF across chunks.
      const size_t pending = std::max(i, lineStart) - lineStart;
      // Each chunk's lines take at most twice its bytes (a CR alone gains an LF).
      char* fresh = writer.roomFor(pending + (2 * count + 3) * Chunk + BlockSlack);
      if (fresh == nullptr) {
        tooSmall = true;
        break;
      }
      if (fresh != out)  // the writer flushed, or this is the first batch
        for (size_t k = 0; k < pending; k += Chunk) Kernel::copy64(fresh + k, data + lineStart + k);
      out = committed = fresh;
    }
    ChunkMasks masks;
    if (lineStart <= i) [[likely]] {
      masks = Kernel::template copyMasks<Blanks>(out + (i - lineStart), data + i, mark);
    } else {  // the line begins inside the chunk, after the LF of a CR LF across chunks
      masks = Kernel::template lineMasks<Blanks>(data + i, mark, 0xFF);
      Kernel::copy64(out, data + lineStart);
    }
    const ChunkEnds found = lineEnds(masks, crCarry, i, lineStart, settings.unixLines);
    uint64_t cr = found.ends;
    const uint64_t stop = found.stop;
    if (stop != 0) {
      cr &= bitsBelow(lowestBit(stop));
      if (cr == 0) break;
    }
    int64_t ended = 0;
    for (uint64_t ends = cr; ends != 0; ends &= ends - 1) {
      const size_t bit = lowestBit(ends);
      char* end = out + (keptEnd<Blanks>(data, masks, i, bit, lineStart, 0xFF) - lineStart);
      const size_t next = afterLineEnd(data, i + bit);
      Kernel::copy64(end + endSize, data + next);
      putLineEnd(end, settings);
      out = end + endSize;
      lineStart = next;
      ++ended;
    }
    // Each chunk's lines are handed over and counted at once, as the careful path
    // would have them should a later write fail.
    writer.commit(static_cast<size_t>(out - committed));
    committed = out;
    state.LineCount += ended;
    untold.add(ended);
    if (stop != 0) break;
  }
  untold.tell();
  return lineStart;
}

#pragma once
// The sweep with nothing but the trailing trim: the output is the input with the trim
// cut out before each line end and the settings' line end in its place. Each chunk is
// read once: copied, as its masks are worked out, into the writer's room where its
// bytes land while no line end moves them. A line end that changes the output (a trim
// before it, or a line end written otherwise than read) moves where the rest lands, and
// the 64 bytes from there are copied again; so no copy depends on a line's length. In
// ordinary text, where every line end is CR LF, only the lines with a trim move
// anything; the other lines are counted off the masks. Bytes up to 63 past the data may
// be read, and the room asked of the writer, once a batch of chunks, covers the
// unfinished line, the batch's lines and 64 bytes past them; the batch's lines are
// handed over and counted at its end (nothing in between can fail), and a batch ends
// after some 32 lines. Sets end (sweep_common.h) to where the sweep ended.

#include "text/line_end.h"
#include "text/sweep_common.h"

template <bool Blanks, class Kernel>
[[gnu::always_inline]] inline size_t sweepTrimmed(const char* data, size_t size, LineSteps& steps,
                                                  LoopProgress& progress, SweepEnd& end) {
  end = SweepEnd::AtEnd;
  const SweepFrame frame(steps, size);
  if (frame.empty()) return 0;
  PipelineState& state = frame.state;
  LineWriter& writer = frame.writer;
  const LoopSettings& settings = frame.settings;
  const bool unixLines = settings.unixLines;
  const size_t endSize = settings.lineEndSize();
  const bool keepsCrLf = !lineEndDropsCr(unixLines);
  // Trim-only never clears the high bit, so 138 is text and no byte is masked.
  constexpr unsigned char mark = 0;
  const size_t limit = frame.limit;
  size_t lineStart = 0;  // the start of the line not yet ended
  // The bytes of data from `from` on land in the writer's room from `to` on, until the
  // next line end that moves them; the chunks copied so far are there already.
  size_t from = 0;
  char* to = nullptr;
  char* committed = nullptr;  // the end of what the writer holds, in the room
  uint64_t crCarry = 0;       // the last chunk's last byte was a CR
  uint64_t trimCarry = 0;     // the last chunk's last byte was trimmed (no line end)
  int64_t lines = 0;          // ended in this batch
  // The lines ended so far are handed over and counted, as the careful path would have
  // them should a later write fail (nothing but roomFor can). copied: the end of the
  // chunks copied.
  auto handOver = [&](size_t copied) {
    // The LF of a CR LF across the last chunk's end lies in the chunk after it, which
    // is not copied yet, unless a line end moved it.
    if (from <= copied && copied < lineStart) to[copied - from] = data[copied];
    char* done = to + (lineStart - from);
    writer.commit(static_cast<size_t>(done - committed));
    committed = done;
    if (lines == 0) return;
    state.LineCount += lines;
    progress.afterLines(state.LineCount);
    lines = 0;
  };
  size_t i = 0;
  bool stopped = false;
  while (i < limit && !stopped) {
    const size_t count = batchChunks(i, limit);
    // The line may have begun past this chunk's start, after a CR LF across chunks.
    const size_t pending = std::max(i, lineStart) - lineStart;
    // Each chunk's lines take at most twice its bytes (a CR alone gains an LF).
    char* fresh = writer.roomFor(pending + (2 * count + 3) * Chunk + BlockSlack);
    if (fresh == nullptr) {
      end = SweepEnd::TooSmall;
      break;
    }
    if (fresh != committed)  // the writer flushed, or this is the first batch
      for (size_t k = 0; k < pending; k += Chunk) Kernel::copy64(fresh + k, data + lineStart + k);
    from = lineStart;
    to = committed = fresh;
    // (Ended after 32 lines or so, so that progress hears of them as often as it would
    // line by line.)
    for (const size_t batchEnd = i + count * Chunk; i < batchEnd && lines < 32; i += Chunk) {
      ChunkMasks masks;
      if (from <= i) [[likely]] {
        masks = Kernel::template copyMasks<Blanks>(to + (i - from), data + i, mark);
      } else {  // a line end moved the bytes after the LF of a CR LF across chunks
        masks = Kernel::template lineMasks<Blanks>(data + i, mark, 0xFF);
        Kernel::copy64(to, data + from);
      }
      const uint64_t cr = masks.cr;
      uint64_t trim = masks.trimmed;  // the trim's bytes, line ends left out
      if constexpr (Blanks) trim &= ~(cr | masks.lf);
      const uint64_t afterCr = (cr << 1) | crCarry;
      const uint64_t afterTrim = (trim << 1) | trimCarry;
      crCarry = cr >> 63;
      trimCarry = trim >> 63;
      // (The LF of a CR that ends the chunk is the next chunk's first byte.)
      const bool lastHasLF = (cr >> 63) == 0 || data[i + Chunk] == '\n';
      if (keepsCrLf && (masks.careful | (masks.lf ^ afterCr)) == 0 && lastHasLF &&
          i + Chunk <= lineStart + BulkLineLimit) [[likely]] {
        // Every CR here has its LF, every LF its CR, and no line is near the limit: a
        // line end moves the bytes after it only when a trim comes before it (the
        // input's CR LF is the line end written).
        for (uint64_t ends = cr & afterTrim; ends != 0; ends &= ends - 1) {
          const size_t bit = lowestBit(ends);
          const size_t at = i + bit;
          char* out = to + (keptEnd<Blanks>(data, masks, i, bit, lineStart, 0xFF) - from);
          Kernel::copy64(out, data + at);  // the CR LF and what follows it
          to = out + 2;
          from = at + 2;
        }
        lines += std::popcount(cr);
        if (cr != 0) lineStart = i + highestBit(cr) + 2;
      } else {
        // Any line end, as the settings write it; the sweep stops where lineEnds says.
        uint64_t carry = afterCr & 1;
        const ChunkEnds found = lineEnds(masks, carry, i, lineStart, unixLines, false,
                                         unixLines && data[i + Chunk] == '\r');
        uint64_t ends = found.ends;
        const uint64_t stop = found.stop;
        if (stop != 0) {
          ends &= bitsBelow(lowestBit(stop));
          stopped = true;
          end = SweepEnd::Elsewhere;
        }
        for (; ends != 0; ends &= ends - 1) {
          const size_t bit = lowestBit(ends);
          char* out = to + (keptEnd<Blanks>(data, masks, i, bit, lineStart, 0xFF) - from);
          const size_t next = afterLineEnd(data, i + bit);
          Kernel::copy64(out + endSize, data + next);
          putLineEnd(out, settings);
          to = out + endSize;
          from = lineStart = next;
          ++lines;
        }
        if (stopped) break;
      }
    }
    handOver(stopped ? i + Chunk : i);
  }
  return lineStart;
}

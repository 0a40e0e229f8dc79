#pragma once
// What the bulk sweeps share: the batch of chunk masks, where lines end and a sweep
// must stop, and a line's trailing trim read off the masks (each line's other steps are
// LineSteps, in line_steps.h). Bytes up to 63 past a line's
// start or its end may be read: the reader's block has BlockSlack bytes of room after its data, and
// no chunk's last byte is the last byte of data.

#include <algorithm>
#include <bit>
#include <cstring>

#include "text/bulk_limits.h"
#include "text/byte_scan.h"
#include "text/chunk_kernel.h"
#include "text/line_steps.h"
#include "text/loop_progress.h"
#include "text/loop_settings.h"

constexpr size_t Chunk = KernelChunk;
constexpr size_t BatchChunks = 64;  // masks worked out ahead, 4 KiB of text at a time

inline size_t lowestBit(uint64_t mask) { return static_cast<size_t>(std::countr_zero(mask)); }
inline size_t highestBit(uint64_t mask) { return 63 - static_cast<size_t>(std::countl_zero(mask)); }
inline uint64_t bitsBelow(size_t bit) { return (uint64_t{1} << bit) - 1; }
// The same for any count of bits from 0 to 64.
inline uint64_t bitsUpTo(size_t count) { return count < 64 ? bitsBelow(count) : ~uint64_t{0}; }

// The byte the careful path must see besides NUL and 26: 138, a line end only when the
// high bit is cleared; otherwise NUL again, which changes nothing.
inline unsigned char markByte(const LoopSettings& settings) {
  return settings.clearHighBit ? SoftLf : 0;
}

// What every sweep starts from: the conversion's state, writer and settings, the byte
// the careful path must see besides NUL and 26 (markByte), and where the chunks a sweep
// reads must start before (a chunk's last CR has the byte after it in data). A sweep of
// no more than a chunk takes nothing.
struct SweepFrame {
  PipelineState& state;
  LineWriter& writer;
  const LoopSettings& settings;
  unsigned char mark;
  size_t limit;

  SweepFrame(LineSteps& steps, size_t size)
      : state(steps.state),
        writer(steps.writer),
        settings(steps.settings),
        mark(markByte(steps.settings)),
        limit(size > Chunk ? size - Chunk : 0) {}
  bool empty() const { return limit == 0; }
};

// The bytes of an input's CR LF that go, so that the writer's line end is left: its CR
// with Unix lines (writtenLineEnd).
inline bool lineEndDropsCr(bool unixLines) { return writtenLineEnd(unixLines).size() == 1; }

// Where a sweep ended: at the end of its data, at a line it leaves to another sweep, or
// where the writer's block cannot hold the room a batch asks for (a tiny block, in
// tests), the lines from there going one by one.
enum class SweepEnd { AtEnd, Elsewhere, TooSmall };

// The chunks of the batch that starts at i: at most BatchChunks, none past limit.
inline size_t batchChunks(size_t i, size_t limit) {
  return std::min(BatchChunks, (limit - i + Chunk - 1) / Chunk);
}

// Works out the masks of the batch of chunks that starts at i (at most BatchChunks,
// none past limit); returns how many.
template <bool Blanks, class Kernel>
[[gnu::always_inline]] inline size_t scanBatch(const char* data, size_t i, size_t limit,
                                               unsigned char mark, unsigned char keepBits,
                                               ChunkMasks* batch) {
  const size_t count = batchChunks(i, limit);
  for (size_t c = 0; c < count; ++c)
    batch[c] = Kernel::template lineMasks<Blanks>(data + i + Chunk * c, mark, keepBits);
  return count;
}

// Where lines end in the chunk at i, and where a sweep stops.
struct ChunkEnds {
  uint64_t ends = 0;  // each line end's first byte: a CR, or with Unix lines a lone LF
  uint64_t stop = 0;  // the first of these bits is where the sweep stops
};

// Whether the byte after a chunk may make a line end at the chunk's last byte longer,
// so that the careful path must read it: a 138 (the careful mark: a page break after a
// return) or, with Unix lines, a CR (CR CR LF, LF CR).
inline bool joinsLineEnd(unsigned char after, unsigned char mark, unsigned char keepBits,
                         bool unixLines) {
  return (mark != 0 && after == mark) || (unixLines && (after & keepBits) == 13);
}

// The line ends of the chunk at i, and the bytes where a sweep stops: the bytes only
// the careful path handles, an LF that follows no CR (unless Unix lines end there), a
// line end that the byte after it may make longer (a careful byte, with the high bit
// cleared a 138 among them, or with Unix lines a CR; afterJoins tells it of the byte
// after the chunk), and the end of a line too long for the bulk path (only the first
// line that ends in a chunk can be; without LongLines, as in a sweep whose lines start
// less than a batch before, none is). crCarry moves on to the next chunk.
template <bool LongLines = true>
[[gnu::always_inline]] inline ChunkEnds lineEnds(const ChunkMasks& masks, uint64_t& crCarry,
                                                 size_t i, size_t lineStart, bool unixLines,
                                                 bool highBit = false, bool afterJoins = false) {
  const uint64_t cr = masks.cr;
  const uint64_t loneLF = masks.lf & ~((cr << 1) | crCarry);
  crCarry = cr >> 63;
  ChunkEnds result;
  result.ends = unixLines ? cr | loneLF : cr;
  result.stop = unixLines ? masks.careful : masks.careful | loneLF;
  if (highBit || unixLines) {
    const uint64_t joiners = (highBit ? masks.careful : 0) | (unixLines ? cr : 0);
    result.stop |= result.ends & ((joiners >> 1) | (uint64_t{afterJoins} << 63));
  }
  const uint64_t ends = result.ends;
  if (LongLines && ends != 0 && i + lowestBit(ends) - lineStart > BulkLineLimit)
    result.stop |= ends & (~ends + 1);
  return result;
}

// Where the line from lineStart that ends at the CR at bit of the chunk at i ends once
// trimmed: after the last kept byte before the CR, found in the masks, or (when the
// chunk keeps none of it) by a look back over the line's bytes.
template <bool Blanks>
[[gnu::always_inline]] inline size_t keptEnd(const char* data, const ChunkMasks& masks, size_t i,
                                             size_t bit, size_t lineStart, unsigned char keepBits) {
  // Bytes a trim may keep: line ends belong to no line.
  uint64_t kept = ~masks.trimmed;
  if constexpr (Blanks) kept |= masks.cr | masks.lf;
  const uint64_t before = kept & bitsBelow(bit);
  if (before != 0) return std::max(i + highestBit(before) + 1, lineStart);
  const size_t at = i + bit;
  return lineStart + trimmedLength(data + lineStart, at - lineStart, Blanks, keepBits);
}

// Where the line after the line end at `at` begins: past an LF alone, or past a CR and
// the LF after it, if one follows.
inline size_t afterLineEnd(const char* data, size_t at) {
  if (data[at] == '\n') return at + 1;
  return at + 1 + (data[at + 1] == '\n');
}

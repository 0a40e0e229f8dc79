#pragma once
// What the bulk sweeps share: the batch of chunk masks, where a sweep must stop, a
// line's trailing trim read off the masks, one line through every step, and the lines
// not yet told to progress. Bytes up to 63 past a line's start, or 31 past its end, may
// be read: the reader's block has BlockSlack bytes of room after its data, and no
// chunk's last byte is the last byte of data.

#include <algorithm>
#include <bit>
#include <cstring>

#include "text/byte_scan.h"
#include "text/chunk_kernel.h"
#include "text/line_loop.h"
#include "text/unjustify_copy.h"

constexpr size_t Chunk = KernelChunk;
constexpr size_t BatchChunks = 64;  // masks worked out ahead, 4 KiB of text at a time

inline size_t lowestBit(uint64_t mask) { return static_cast<size_t>(std::countr_zero(mask)); }
inline size_t highestBit(uint64_t mask) { return 63 - static_cast<size_t>(std::countl_zero(mask)); }
inline uint64_t bitsBelow(size_t bit) { return (uint64_t{1} << bit) - 1; }

// The byte the careful path must see besides NUL and 26: 138, a line end only when the
// high bit is cleared; otherwise NUL again, which changes nothing.
inline unsigned char markByte(const LoopSettings& settings) { return settings.clearHighBit ? 138 : 0; }

// Works out the masks of the batch of chunks that starts at i (at most BatchChunks,
// none past limit); returns how many.
template <bool Blanks, class Kernel>
[[gnu::always_inline]] inline size_t scanBatch(const char* data, size_t i, size_t limit,
                                               unsigned char mark, ChunkMasks* batch) {
  const size_t count = std::min(BatchChunks, (limit - i + Chunk - 1) / Chunk);
  for (size_t c = 0; c < count; ++c) batch[c] = Kernel::template lineMasks<Blanks>(data + i + Chunk * c, mark);
  return count;
}

// The bytes of the chunk at i where a sweep stops: the bytes only the careful path
// handles, an LF that follows no CR, and the CR of a line too long for the bulk path
// (only the first line that ends in a chunk can be). crCarry moves on to the next chunk.
[[gnu::always_inline]] inline uint64_t stopBits(const ChunkMasks& masks, uint64_t& crCarry, size_t i,
                                                size_t lineStart) {
  const uint64_t cr = masks.cr;
  uint64_t stop = masks.careful | (masks.lf & ~((cr << 1) | crCarry));
  crCarry = cr >> 63;
  if (cr != 0 && i + lowestBit(cr) - lineStart > BulkLineLimit) stop |= cr & (~cr + 1);
  return stop;
}

// Where the line from lineStart that ends at the CR at bit of the chunk at i ends once
// trimmed: after the last kept byte before the CR, found in the masks, or (when the
// chunk keeps none of it) by a look back over the line's bytes.
template <bool Blanks>
[[gnu::always_inline]] inline size_t keptEnd(const char* data, const ChunkMasks& masks, size_t i,
                                             size_t bit, size_t lineStart) {
  // Bytes a trim may keep: line ends belong to no line.
  uint64_t kept = ~masks.trimmed;
  if constexpr (Blanks) kept |= masks.cr | masks.lf;
  const uint64_t before = kept & bitsBelow(bit);
  if (before != 0) return std::max(i + highestBit(before) + 1, lineStart);
  const size_t at = i + bit;
  return lineStart + (Blanks ? lengthWithoutTrailingBlanks(data + lineStart, at - lineStart)
                             : lengthWithoutTrailingSpaces(data + lineStart, at - lineStart));
}

// Where the line after the CR at cr begins: past its LF, if one follows.
inline size_t afterLineEnd(const char* data, size_t cr) { return cr + 1 + (data[cr + 1] == '\n'); }

// Copies a line with bit 7 cleared, sixteen bytes a step, the last step overlapping.
inline void copyClearingHighBit(char* to, const char* from, size_t count) {
  if (count < 16) {
    for (size_t i = 0; i < count; ++i) to[i] = static_cast<char>(from[i] & 0x7F);
    return;
  }
  auto step = [&](size_t at) {
    uint64_t a, b;
    std::memcpy(&a, from + at, 8);
    std::memcpy(&b, from + at + 8, 8);
    a &= 0x7F7F7F7F7F7F7F7FULL;
    b &= 0x7F7F7F7F7F7F7F7FULL;
    std::memcpy(to + at, &a, 8);
    std::memcpy(to + at + 8, &b, 8);
  };
  for (size_t i = 0; i + 16 < count; i += 16) step(i);
  step(count - 16);
}

// Lines counted but not yet told to progress: it hears them some 32 at a time. Should
// a write fail, the lines counted are still told as the failure passes (the screen
// shows every line written, as ever), and a failure of that telling is dropped for the
// first one.
struct UntoldLines {
  LoopProgress& progress;
  const int64_t& lineCount;
  int64_t count = 0;

  UntoldLines(LoopProgress& progress, const int64_t& lineCount) : progress(progress), lineCount(lineCount) {}
  UntoldLines(const UntoldLines&) = delete;
  UntoldLines& operator=(const UntoldLines&) = delete;
  ~UntoldLines() {
    try {
      tell();
    } catch (...) {
    }
  }

  void add(int64_t lines) {
    count += lines;
    if (count >= 32) tell();
  }
  void tell() {
    if (count == 0) return;
    const int64_t lines = count;
    count = 0;  // first, should the hook throw
    progress.afterLines(lineCount, lines);
  }
};

// One line of a bulk sweep through every step of the loop, built in place at the end of
// the writer's block (or in spare when the block is too small for it).
struct LineSteps {
  const LoopSettings& settings;
  PipelineState& state;
  LineWriter& writer;
  char* spare;  // MaxLineLength + 16 + BlockSlack bytes, for a writer with a tiny block

  // The line as trimmed.
  template <class Kernel>
  [[gnu::always_inline]] void convert(const char* line, size_t length) {
    if (settings.limitBlankLines && !passesBlankLimiter(state, length)) return;
    // The line goes in after room for an inserted offset, so that it need not move.
    const size_t room = settings.insert ? settings.offset : 0;
    const size_t need = room + length + 2;
    char* out = writer.roomFor(need + BlockSlack);
    const bool direct = out != nullptr;
    if (!direct) out = spare;
    char* text = out + room;
    if (settings.unjustify)  // the copy, the high bit and un-justify in one pass
      length = unjustifyCopyWith<Kernel>(text, line, length, settings.clearHighBit ? 0x7F : 0xFF);
    else if (settings.clearHighBit)
      copyClearingHighBit(text, line, length);
    else
      Kernel::copyLine(text, line, length);
    size_t lead = settings.insert && length > 0 ? settings.offset : 0;
    size_t cut = 0;  // bytes of the line itself that the removed offset takes
    if (settings.remove && lead + length >= settings.offset) {
      const size_t fromLead = settings.offset < lead ? settings.offset : lead;
      lead -= fromLead;
      cut = settings.offset - fromLead;
    }
    if (lead > 0) std::memset(text - lead, ' ', lead);
    char* start = text - lead + cut;
    const size_t total = lead + length - cut;
    if (start != out) std::memmove(out, start, total);
    out[total] = '\r';
    out[total + 1] = '\n';
    if (direct)
      writer.commit(total + 2);
    else
      writer.appendBytes(out, total + 2);
  }
};

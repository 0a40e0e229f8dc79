#pragma once
// The sweep for un-justify in its usual case (the high bit cleared or not, the
// blank-line limiter on or off, no offset), with no branch per run of spaces: for each
// 64-byte chunk the bytes that go (the spaces un-justify takes, the trailing trim, the
// lines the limiter drops) are worked out as one bit mask, and the kept bytes are then
// packed into the writer's room a chunk at a time. A batch of chunks starts at a
// line's start; its masks are all worked out before any byte is packed, so that a line
// end may still take bytes of the chunks before it. Only the lines that end in the
// batch are kept: a line open at its end is done again by the next batch.
//
// Every line end here must be CR LF (or with Unix lines LF, or CR LF, whose CR goes),
// and no line may be longer than a batch: a CR alone (which gains an LF), a line too long, or
// anything the chunk masks mark for the careful path ends the sweep at the start of its line, with
// Elsewhere; the caller hands that line to a sweep that can take it.

#include "text/sweep_common.h"

enum class CompactedEnd { AtEnd, Elsewhere, TooSmall };

// Sets the bits of the bytes from `from` to `to` in the batch's masks (one a chunk,
// from base).
inline void markBytes(uint64_t* masks, size_t base, size_t from, size_t to) {
  while (from < to) {
    const size_t chunk = (from - base) / Chunk, bit = (from - base) % Chunk;
    const size_t count = std::min(Chunk - bit, to - from);
    masks[chunk] |= (count == Chunk ? ~uint64_t{0} : bitsBelow(count)) << bit;
    from += count;
  }
}

template <bool Blanks, class Kernel>
[[gnu::always_inline]] inline size_t sweepCompacted(const char* data, size_t size, LineSteps& steps,
                                                    LoopProgress& progress, CompactedEnd& end) {
  end = CompactedEnd::AtEnd;
  if (size <= Chunk) return 0;
  PipelineState& state = steps.state;
  LineWriter& writer = steps.writer;
  const unsigned char keepBits = steps.settings.keepBits;
  const bool limitBlankLines = steps.settings.limitBlankLines;
  const bool unixLines = steps.settings.unixLines;
  const unsigned char mark = markByte(steps.settings);
  const size_t limit = size - Chunk;  // a chunk's last CR has the byte after it in data
  size_t lineStart = 0;
  UntoldLines untold(progress, state.LineCount);
  // The bytes that go, a mask a chunk; one more for the LF of a CR that ends the batch.
  uint64_t gone[BatchChunks + 1];
  while (lineStart < limit) {
    const size_t base = lineStart;
    const size_t count = std::min(BatchChunks, (limit - base + Chunk - 1) / Chunk);
    // The output is never longer than the input here; packing writes up to a chunk
    // past what it keeps.
    char* room = writer.roomFor((count + 2) * Chunk + BlockSlack);
    if (room == nullptr) {
      end = CompactedEnd::TooSmall;
      break;
    }
    std::memset(gone, 0, sizeof gone);
    uint64_t crCarry = 0;
    uint64_t lineCarry = 1;                     // base starts a line
    uint64_t indentCarry = 0;                   // the indentation runs on into the next chunk
    uint64_t spacesBefore = 0, endsBefore = 0;  // the last chunk's masks
    bool stopped = false;
    int64_t ended = 0;
    for (size_t c = 0; c < count && !stopped; ++c) {
      const size_t i = base + c * Chunk;
      const JustifyMasks masks = Kernel::template justifyMasks<Blanks>(data + i, mark, keepBits);
      const unsigned char after = static_cast<unsigned char>(data[i + Chunk]);
      const ChunkEnds found = lineEnds(masks.line, crCarry, i, lineStart, unixLines, mark != 0,
                                       joinsLineEnd(after, mark, keepBits, unixLines));
      uint64_t cr = found.ends;
      const uint64_t lf = masks.line.lf;
      uint64_t stop = found.stop;
      stop |= masks.line.cr & ~((lf >> 1) | (uint64_t{after == '\n'} << 63));  // a CR alone
      // The indentation: from each line's start, the blanks that lead it. Adding a
      // line's start bit to the blanks carries through exactly those.
      const uint64_t starts = (lf << 1) | lineCarry;
      lineCarry = lf >> 63;
      const uint64_t blanks = masks.blanks & ~(masks.line.cr | lf);
      uint64_t carried;
      indentCarry = __builtin_add_overflow(blanks, (starts & blanks) | indentCarry, &carried);
      const uint64_t indent = blanks & ~carried;
      // A run's second space goes, unless the run is two spaces after a sentence end;
      // its third goes too when the run is three spaces after anything else. (A run
      // never begins at a line's start, which is indentation or not a space.)
      const uint64_t spaces = masks.spaces;
      const uint64_t one = (spaces << 1) | (spacesBefore >> 63);
      const uint64_t two = (spaces << 2) | (spacesBefore >> 62);
      const uint64_t three = (spaces << 3) | (spacesBefore >> 61);
      const uint64_t next = (spaces >> 1) | (uint64_t{(after & keepBits) == ' '} << 63);
      const uint64_t endTwo = (masks.sentenceEnds << 2) | (endsBefore >> 62);
      const uint64_t endThree = (masks.sentenceEnds << 3) | (endsBefore >> 61);
      spacesBefore = spaces;
      endsBefore = masks.sentenceEnds;
      const uint64_t second = spaces & one & ~two, third = spaces & one & two & ~three;
      gone[c] |= ((second & ~(~next & endTwo)) | (third & ~next & ~endThree)) & ~indent;
      if (stop != 0) {
        cr &= bitsBelow(lowestBit(stop));
        stopped = true;  // once the lines before the stop are done
      }
      for (uint64_t ends = cr; ends != 0; ends &= ends - 1) {
        const size_t bit = lowestBit(ends);
        const size_t at = i + bit;
        const size_t kept = keptEnd<Blanks>(data, masks.line, i, bit, lineStart, keepBits);
        const size_t next = afterLineEnd(data, at);
        // The trim is on the bytes as masked, so no run of spaces un-justify sees is cut.
        if (kept < at) markBytes(gone, base, kept, at);
        if (unixLines && next == at + 2) markBytes(gone, base, at, at + 1);  // CR LF written as LF
        ++state.LineCount;
        if (limitBlankLines && !passesBlankLimiter(state, kept - lineStart))
          markBytes(gone, base, lineStart, next);
        lineStart = next;
        ++ended;
      }
    }
    // A batch in which no line ends holds part of a long line only.
    if (ended == 0) {
      end = CompactedEnd::Elsewhere;
      break;
    }
    char* out = room;
    const size_t whole = (lineStart - base) / Chunk, part = (lineStart - base) % Chunk;
    for (size_t c = 0; c < whole; ++c)
      out += Kernel::compact(out, data + base + c * Chunk, ~gone[c], keepBits);
    if (part != 0)
      out += Kernel::compact(out, data + base + whole * Chunk, ~gone[whole] & bitsBelow(part),
                             keepBits);
    writer.commit(static_cast<size_t>(out - room));
    untold.add(ended);
    if (stopped) {
      end = CompactedEnd::Elsewhere;
      break;
    }
  }
  untold.tell();
  return lineStart;
}

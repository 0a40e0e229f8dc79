#pragma once
// The chunk sweep for every setting but the offsets: for each 64-byte chunk the bytes
// that go (the trailing trim, the CR of a CR LF written as LF, with un-justify the
// spaces it takes, the lines the limiter drops) are worked out as one bit mask, and the
// kept bytes are then packed into the writer's room a chunk at a time (with UTF-8
// output the few chunks that keep a byte with bit 7 set are widened after packing).
// Lines are walked one by one only in chunks where the limiter meets a blank line. A
// batch of chunks starts at a line's start; its masks are all worked out before any
// byte is packed, so that a line end may still take bytes of the chunks before it (the
// trailing trim is found from the back, the bit order reversed). Only the lines that
// end in the batch are kept: a line open at its end is done again by the next batch.
//
// Every line end here must be CR LF (or with Unix lines LF, or CR LF, whose CR goes),
// and no line may be longer than a batch: a CR alone (which gains an LF), a line too
// long, or anything the chunk masks mark for the careful path ends the sweep at the
// start of its line, with Elsewhere; the caller hands that line to a sweep that can
// take it.

#include "text/blank_limiter.h"
#include "text/sweep_common.h"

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

// The bits of mask in reverse order (bit 0 becomes bit 63), so that a carry runs from
// a line end back over the bytes before it.
inline uint64_t reversedBits(uint64_t mask) {
  mask = __builtin_bswap64(mask);
  mask = ((mask >> 4) & 0x0F0F0F0F0F0F0F0F) | ((mask & 0x0F0F0F0F0F0F0F0F) << 4);
  mask = ((mask >> 2) & 0x3333333333333333) | ((mask & 0x3333333333333333) << 2);
  return ((mask >> 1) & 0x5555555555555555) | ((mask & 0x5555555555555555) << 1);
}

// Whether any of the count bytes at bytes has bit 7 set (count at most 64, and 64
// bytes there readable).
inline bool anyHighBit(const char* bytes, size_t count) {
  uint64_t words[KernelChunk / 8];
  std::memcpy(words, bytes, sizeof words);
  uint64_t high = 0;
  for (size_t w = 0; w < KernelChunk / 8; ++w) {
    const size_t inWord = count > 8 * w ? std::min<size_t>(count - 8 * w, 8) : 0;
    const uint64_t part = inWord == 8 ? ~uint64_t{0} : bitsBelow(8 * inWord);
    high |= words[w] & part;
  }
  return (high & 0x8080808080808080) != 0;
}

template <bool Blanks, bool Justify, bool Utf8, class Kernel>
[[gnu::always_inline]] inline size_t sweepCompacted(const char* data, size_t size, LineSteps& steps,
                                                    LoopProgress& progress, SweepEnd& end) {
  end = SweepEnd::AtEnd;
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
  // Each chunk's line ends taken and the bytes a trailing trim may take, for the pass
  // from the back.
  uint64_t endsOf[BatchChunks], trimOf[BatchChunks];
  while (lineStart < limit) {
    const size_t base = lineStart;
    const size_t count = batchChunks(base, limit);
    // The output is never longer than the input here (with UTF-8 three times it);
    // packing writes up to a chunk past what it keeps.
    constexpr size_t Widest = Utf8 ? 3 : 1;
    char* room = writer.roomFor(Widest * (count + 2) * Chunk + BlockSlack);
    if (room == nullptr) {
      end = SweepEnd::TooSmall;
      break;
    }
    std::memset(gone, 0, sizeof gone);
    uint64_t crCarry = 0;
    uint64_t lineCarry = 1;                     // base starts a line
    uint64_t emptyCarry = 1;                    // the line open so far holds no kept byte
    uint64_t indentCarry = 0;                   // the indentation runs on into the next chunk
    uint64_t spacesBefore = 0, endsBefore = 0;  // the last chunk's masks
    bool stopped = false;
    bool allNul = !Justify;  // every byte of the chunks so far is a NUL (dropped)
    int64_t ended = 0;
    size_t used = 0;  // chunks whose masks were worked out
    for (size_t c = 0; c < count && !stopped; ++c, ++used) {
      const size_t i = base + c * Chunk;
      JustifyMasks masks;
      if constexpr (Justify)
        masks = Kernel::template justifyMasks<Blanks>(data + i, mark, keepBits);
      else
        masks.line = Kernel::template lineMasks<Blanks>(data + i, mark, keepBits);
      // Without un-justify (whose runs of spaces a dropped NUL would join) a NUL goes
      // here as it would on the careful path: it separates its neighbours all the same.
      uint64_t nul = 0;
      if constexpr (!Justify) {
        nul = masks.line.nul;
        masks.line.careful &= ~nul;
        gone[c] |= nul;
        allNul &= nul == ~uint64_t{0};
      }
      const unsigned char after = static_cast<unsigned char>(data[i + Chunk]);
      const ChunkEnds found = lineEnds(masks.line, crCarry, i, lineStart, unixLines, mark != 0,
                                       joinsLineEnd(after, mark, keepBits, unixLines));
      uint64_t ends = found.ends;
      const uint64_t cr = masks.line.cr, lf = masks.line.lf;
      const uint64_t lfAfter = (lf >> 1) | (uint64_t{after == '\n'} << 63);
      const uint64_t stop = found.stop | (cr & ~lfAfter);  // a CR alone
      if constexpr (Justify) {
        // The indentation: from each line's start, the blanks that lead it. Adding a
        // line's start bit to the blanks carries through exactly those.
        const uint64_t starts = (lf << 1) | lineCarry;
        lineCarry = lf >> 63;
        const uint64_t blanks = masks.blanks & ~(cr | lf);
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
      }
      if (stop != 0) {
        ends &= bitsBelow(lowestBit(stop));
        stopped = true;  // once the lines before the stop are done
      }
      // Bytes a trim may take (line ends belong to no line), and the bytes that make a
      // line other than blank.
      const uint64_t trim = (masks.line.trimmed | nul) & ~(cr | lf);
      endsOf[c] = ends;
      trimOf[c] = trim;
      if (ends == 0) {
        emptyCarry &= uint64_t{(~trim & ~lf) == 0 && !stopped};
        continue;
      }
      if (unixLines) gone[c] |= ends & cr;  // CR LF written as LF (a CR alone stopped)
      const int64_t lines = std::popcount(ends);
      const size_t last = i + highestBit(ends);
      if (limitBlankLines) {
        // The blank lines: a line end reached from the line's start (the bit after the
        // last line end) over trimmed bytes and LFs alone. (A lone LF that ends a line
        // is no gap, so that the next line's start begins a run of its own.)
        const uint64_t gaps = (trim | lf) & ~ends;
        const uint64_t seeds = (ends << 1) | emptyCarry;
        const uint64_t empty = gaps & ~(gaps + (seeds & gaps));
        const uint64_t blank = ends & (seeds | (empty << 1));
        emptyCarry = ((empty | ends) >> 63) & 1;
        BlankHistory& history = state.history;
        if (blank == 0) {  // no line here is dropped: the history is of the last two
          history.olderEmpty = lines == 1 && history.newerEmpty;
          history.newerEmpty = false;
        } else {
          size_t from = lineStart;
          for (uint64_t left = ends; left != 0; left &= left - 1) {
            const size_t bit = lowestBit(left);
            const size_t next = afterLineEnd(data, i + bit);
            if (!passesBlankLimiter(state, (blank >> bit) & 1 ? 0 : 1))
              markBytes(gone, base, from, next);
            from = next;
          }
        }
      }
      lineStart = afterLineEnd(data, last);
      ended += lines;
    }
    // A batch of NULs at a line's start goes as a whole: the line is as empty after it
    // (the bytes after the batch are still in data, so the careful path sees whether it
    // ends there). Any other batch in which no line ends holds part of a long line.
    if (ended == 0 && allNul && !stopped) {
      lineStart = base + count * Chunk;
      continue;
    }
    if (ended == 0) {
      end = SweepEnd::Elsewhere;
      break;
    }
    state.LineCount += ended;
    // The trailing trims, from the back: a run of trimmed bytes that a line end follows.
    uint64_t trailCarry = 0;
    for (size_t c = used; c-- > 0;) {
      const uint64_t trim = reversedBits(trimOf[c]), ends = reversedBits(endsOf[c]);
      const uint64_t seeds = ((ends << 1) | trailCarry) & trim;
      uint64_t sum;
      const bool overflow = __builtin_add_overflow(trim, seeds, &sum);
      gone[c] |= reversedBits(trim & ~sum);
      trailCarry = uint64_t{overflow} | (ends >> 63);
    }
    char* out = room;
    const size_t whole = (lineStart - base) / Chunk, part = (lineStart - base) % Chunk;
    for (size_t c = 0; c <= whole; ++c) {
      if (c == whole && part == 0) break;
      const uint64_t keep = c < whole ? ~gone[c] : ~gone[c] & bitsBelow(part);
      const size_t packed = Kernel::compact(out, data + base + c * Chunk, keep, keepBits);
      if constexpr (Utf8)
        out += anyHighBit(out, packed) ? expandToUtf8InPlace(out, packed) : packed;
      else
        out += packed;
    }
    writer.commit(static_cast<size_t>(out - room));
    untold.add(ended);
    if (stopped) {
      end = SweepEnd::Elsewhere;
      break;
    }
  }
  untold.tell();
  return lineStart;
}

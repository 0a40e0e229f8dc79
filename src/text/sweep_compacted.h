#pragma once
// The chunk sweep for every setting but the offsets: for each 64-byte chunk the bytes
// that go (the trailing trim, the CR of a CR LF written as LF, with un-justify the
// spaces it takes, the lines the limiter drops) are worked out as one bit mask, and the
// kept bytes are packed into the writer's room at once, one pass over the chunks (with
// UTF-8 output a chunk that keeps a byte with bit 7 set is widened as it is packed,
// those bytes alone looked up). Lines are walked one by one only in chunks where the
// limiter meets a blank line. The masks of the chunk after each are worked out before
// it is packed, so that a trailing trim that reaches the chunk's end is known: it goes
// when the first byte after it that no trim takes ends a line (a run of trimmed bytes
// longer than a chunk is looked along once). A batch of chunks starts at a line's
// start; only the lines that end in the batch are handed over: a line open at its end
// is done again by the next batch.
//
// Every line end here must be CR LF (or with Unix lines LF, or CR LF, whose CR goes),
// and no line may be longer than a batch: a CR alone (which gains an LF), a line too
// long, or anything the chunk masks mark for the careful path ends the sweep at the
// start of its line, with Elsewhere; the caller hands that line to a sweep that can
// take it.

#include "text/blank_limiter.h"
#include "text/sweep_common.h"
#include "text/utf8_output.h"

// The masks of the chunk at `at`; with un-justify, what it reads of the spaces too.
template <bool Blanks, bool Justify, class Kernel>
[[gnu::always_inline]] inline JustifyMasks compactedMasks(const char* at, unsigned char mark,
                                                          unsigned char keepBits) {
  JustifyMasks masks;
  if constexpr (Justify)
    masks = Kernel::template justifyMasks<Blanks>(at, mark, keepBits);
  else
    masks.line = Kernel::template lineMasks<Blanks>(at, mark, keepBits);
  return masks;
}

// The bytes a trailing trim may take: line ends belong to no line. Without un-justify
// (whose runs of spaces a dropped NUL would join) a NUL goes here as it would on the
// careful path: it separates its neighbours all the same, and a trim takes it.
template <bool Justify>
[[gnu::always_inline]] inline uint64_t trimmedBytes(const ChunkMasks& masks) {
  const uint64_t nul = Justify ? 0 : masks.nul;
  return (masks.trimmed | nul) & ~(masks.cr | masks.lf);
}

// Where a line may end once a trim stops: a CR, or with Unix lines an LF.
inline uint64_t endingBytes(const ChunkMasks& masks, bool unixLines) {
  return masks.cr | (unixLines ? masks.lf : 0);
}

template <bool Blanks, bool Justify, bool Utf8, class Kernel>
[[gnu::always_inline]] inline size_t sweepCompacted(const char* data, size_t size, LineSteps& steps,
                                                    LoopProgress& progress, SweepEnd& end) {
  end = SweepEnd::AtEnd;
  const SweepFrame frame(steps, size);
  if (frame.empty()) return 0;
  PipelineState& state = frame.state;
  LineWriter& writer = frame.writer;
  const unsigned char keepBits = frame.settings.keepBits;
  const bool limitBlankLines = frame.settings.limitBlankLines;
  const bool unixLines = frame.settings.unixLines;
  const bool dropCr = lineEndDropsCr(unixLines);
  const unsigned char mark = frame.mark;
  const size_t limit = frame.limit;
  size_t lineStart = 0;
  while (lineStart < limit) {
    const size_t base = lineStart;
    const size_t count = batchChunks(base, limit);
    const size_t batchEnd = base + count * Chunk;
    // The output is never longer than the input here (with UTF-8 three times it);
    // packing writes up to a chunk past what it keeps.
    constexpr size_t Widest = Utf8 ? 3 : 1;
    char* room = writer.roomFor(Widest * (count + 2) * Chunk + BlockSlack);
    if (room == nullptr) {
      end = SweepEnd::TooSmall;
      break;
    }
    uint64_t crCarry = 0;
    uint64_t lineCarry = 1;                     // base starts a line
    uint64_t emptyCarry = 1;                    // the line open so far holds no kept byte
    uint64_t indentCarry = 0;                   // the indentation runs on into the next chunk
    uint64_t spacesBefore = 0, endsBefore = 0;  // the last chunk's masks
    uint64_t dropCarry = 0;     // the LF of a dropped line's CR is the next chunk's first byte
    size_t runKnownTo = 0;      // chunks before this one are all trimmed bytes, as looked along
    uint64_t runKnownEnds = 0;  // and the first byte after them that no trim takes ends a line
    BlankHistory history = state.history;  // kept here, and in state by the batch's end
    bool stopped = false;
    bool allNul = !Justify;  // every byte of the chunks so far is a NUL (dropped)
    int64_t ended = 0;
    char* out = room;
    char* linesOut = room;  // the end of the output of the lines ended, at lineStart
    size_t i = base;
    JustifyMasks next = compactedMasks<Blanks, Justify, Kernel>(data + base, mark, keepBits);
    for (; i < batchEnd && !stopped; i += Chunk) {
      JustifyMasks masks = next;
      next = compactedMasks<Blanks, Justify, Kernel>(data + i + Chunk, mark, keepBits);
      uint64_t gone = dropCarry;
      dropCarry = 0;
      uint64_t nul = 0;
      if constexpr (!Justify) {
        nul = masks.line.nul;
        masks.line.careful &= ~nul;
        gone |= nul;
        allNul &= nul == ~uint64_t{0};
      }
      const unsigned char after = static_cast<unsigned char>(data[i + Chunk]);
      const ChunkEnds found =
          lineEnds<false>(masks.line, crCarry, i, lineStart, unixLines, mark != 0,
                          joinsLineEnd(after, mark, keepBits, unixLines));
      uint64_t ends = found.ends;
      const uint64_t cr = masks.line.cr, lf = masks.line.lf;
      const uint64_t lfAfter = (lf >> 1) | (next.line.lf << 63);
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
        const uint64_t nextSpace = (spaces >> 1) | (next.spaces << 63);
        const uint64_t endTwo = (masks.sentenceEnds << 2) | (endsBefore >> 62);
        const uint64_t endThree = (masks.sentenceEnds << 3) | (endsBefore >> 61);
        spacesBefore = spaces;
        endsBefore = masks.sentenceEnds;
        const uint64_t second = spaces & one & ~two, third = spaces & one & two & ~three;
        gone |= ((second & ~(~nextSpace & endTwo)) | (third & ~nextSpace & ~endThree)) & ~indent;
      }
      if (stop != 0) {
        ends &= bitsBelow(lowestBit(stop));
        stopped = true;  // once the lines before the stop are done
      }
      const uint64_t trim = trimmedBytes<Justify>(masks.line);
      // The trailing trims. The run that reaches the chunk's end goes when the first
      // byte after it that no trim takes ends a line; should that byte end a line
      // that is not taken, or lie past the batch, the run is in no line handed over.
      uint64_t carryIn = 0;
      if (trim >> 63) {
        const uint64_t kept = ~trimmedBytes<Justify>(next.line);
        if (kept != 0) [[likely]] {
          carryIn = (endingBytes(next.line, unixLines) >> lowestBit(kept)) & 1;
        } else {
          if (runKnownTo <= i + Chunk) {  // looked along once for the whole run
            size_t j = i + 2 * Chunk;
            uint64_t beyond = 0;
            for (; j < batchEnd; j += Chunk) {
              const ChunkMasks further =
                  Kernel::template lineMasks<Blanks>(data + j, mark, keepBits);
              beyond = ~trimmedBytes<Justify>(further);
              if (beyond != 0) {
                runKnownEnds = (endingBytes(further, unixLines) >> lowestBit(beyond)) & 1;
                break;
              }
            }
            if (beyond == 0) runKnownEnds = 0;
            runKnownTo = j;
          }
          carryIn = runKnownEnds;
        }
      }
      gone |= Kernel::trailingRuns(trim, ends, carryIn);
      if (ends == 0) {
        emptyCarry &= uint64_t{(~trim & ~lf) == 0 && !stopped};
      } else {
        if (dropCr) gone |= ends & cr;  // CR LF written as LF (a CR alone stopped)
        const int64_t lines = std::popcount(ends);
        if (limitBlankLines) {
          // The blank lines: a line end reached from the line's start (the bit after the
          // last line end) over trimmed bytes and LFs alone. (A lone LF that ends a line
          // is no gap, so that the next line's start begins a run of its own.) A line
          // that goes is all trimmed bytes, which go already: its line end goes too.
          const uint64_t gaps = (trim | lf) & ~ends;
          const uint64_t seeds = (ends << 1) | emptyCarry;
          const uint64_t empty = gaps & ~(gaps + (seeds & gaps));
          const uint64_t blank = ends & (seeds | (empty << 1));
          emptyCarry = ((empty | ends) >> 63) & 1;
          if (blank == 0) {  // no line here is dropped: the history is of the last two
            history.olderEmpty = lines == 1 && history.newerEmpty;
            history.newerEmpty = false;
          } else {
            uint64_t dropped = 0;
            state.history = history;
            for (uint64_t left = ends; left != 0; left &= left - 1) {
              const uint64_t bit = left & (~left + 1);
              if (!passesBlankLimiter(state, blank & bit ? 0 : 1)) dropped |= bit;
            }
            history = state.history;
            const uint64_t droppedCr = dropped & cr;  // its LF follows
            gone |= dropped | (droppedCr << 1);
            dropCarry = droppedCr >> 63;
          }
        }
        // The next line starts after the last line end, and after the LF of a CR LF.
        const size_t last = highestBit(ends);
        lineStart = i + last + 1 + ((cr & lfAfter) >> last & 1);
        ended += lines;
      }
      const uint64_t keep = ~gone;
      size_t packed;
      size_t packedUpTo = 0;  // of the bytes before lineStart, when it lies in this chunk
      const bool lineEndsHere = lineStart - i < Chunk;
      if constexpr (Utf8) {
        const uint64_t high = Kernel::highBytes(data + i) & keep;
        if (high == 0) [[likely]] {
          packed = Kernel::compact(out, data + i, keep, keepBits);
          if (lineEndsHere) packedUpTo = std::popcount(keep & bitsBelow(lineStart - i));
        } else {
          char bytes[2 * Chunk];
          const size_t kept = Kernel::compact(bytes, data + i, keep, keepBits);
          const size_t upTo =
              lineEndsHere ? static_cast<size_t>(std::popcount(keep & bitsBelow(lineStart - i)))
                           : 0;
          const Widened widened =
              widenChunk(out, bytes, kept, Kernel::highBytes(bytes) & bitsUpTo(kept), upTo);
          packed = widened.length;
          packedUpTo = widened.lengthUpTo;
        }
      } else {
        packed = Kernel::compact(out, data + i, keep, keepBits);
        if (lineEndsHere) packedUpTo = std::popcount(keep & bitsBelow(lineStart - i));
      }
      if (lineEndsHere) linesOut = out + packedUpTo;
      out += packed;
    }
    state.history = history;
    // The last line ended at the chunk's end, or with its LF the first byte after it.
    if (lineStart >= i) {
      if (lineStart > i && dropCarry == 0) *out++ = '\n';
      linesOut = out;
    }
    // A batch of NULs at a line's start goes as a whole: the line is as empty after it
    // (the bytes after the batch are still in data, so the careful path sees whether it
    // ends there). Any other batch in which no line ends holds part of a long line.
    if (ended == 0 && allNul && !stopped) {
      lineStart = batchEnd;
      continue;
    }
    if (ended == 0) {
      end = SweepEnd::Elsewhere;
      break;
    }
    writer.commit(static_cast<size_t>(linesOut - room));
    state.LineCount += ended;
    progress.afterLines(state.LineCount);
    if (stopped) {
      end = SweepEnd::Elsewhere;
      break;
    }
  }
  return lineStart;
}

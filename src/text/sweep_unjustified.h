#pragma once
// The sweep for un-justify, with the high bit cleared or not and the blank-line limiter
// on or off, and no offset: every step of a line in one pass over the chunk masks. The
// bytes are copied (bit 7 masked) 64 at a time into the writer's room; at each run of
// spaces that loses spaces, and at each line end, where the rest lands moves back, and
// the next 64 bytes are copied there. A batch of chunks starts at a line's start, and
// only the lines that end in it are kept: a line open at its end is done again by the
// next batch. A line with a run of spaces that ends at a control byte goes through
// LineSteps at its CR. Anything out of the way (the bytes only the careful path
// handles, a line longer than a batch) ends the sweep at the start of its line. Sets
// tooSmall when the writer's block cannot hold a batch.

#include "text/sweep_common.h"

template <bool Blanks, class Kernel>
[[gnu::always_inline]] inline size_t sweepUnjustified(const char* data, size_t size,
                                                      LineSteps& steps, LoopProgress& progress,
                                                      bool& tooSmall) {
  if (size <= Chunk) return 0;
  PipelineState& state = steps.state;
  LineWriter& writer = steps.writer;
  const unsigned char keepBits = steps.settings.clearHighBit ? 0x7F : 0xFF;
  const bool limitBlankLines = steps.settings.limitBlankLines;
  const unsigned char mark = markByte(steps.settings);
  const size_t limit = size - Chunk;  // a chunk's last CR has the byte after it in data
  size_t lineStart = 0;
  UntoldLines untold(progress, state.LineCount);
  ChunkMasks batch[BatchChunks];
  SpaceMasks spaceBatch[BatchChunks];
  while (lineStart < limit) {
    const size_t base = lineStart;
    const size_t count = scanBatch<Blanks, Kernel>(data, base, limit, mark, batch);
    for (size_t c = 0; c < count; ++c) spaceBatch[c] = Kernel::spaceMasks(data + base + c * Chunk, keepBits);
    // Each line takes at most twice its bytes (a CR alone gains an LF); the open line
    // and the copies' overrun take a little more.
    char* room = writer.roomFor((2 * count + 2) * Chunk + BlockSlack);
    if (room == nullptr) {
      tooSmall = true;
      break;
    }
    // Input byte p lands at dst + (p - src) until the next place where bytes go.
    char* dst = room;
    size_t src = base;
    char* lineOut = room;  // where the open line begins
    char* committed = room;
    size_t indentEnd = 0;  // where the open line's indentation ends, once known
    bool indentKnown = false;
    size_t trailingRun = 0;  // a run of spaces that reaches the line's CR, 0 for none
    size_t trailingLength = 0;
    bool viaSteps = false;  // the open line goes through LineSteps at its CR
    // Careful: the open line goes the careful way; Again: the next batch does it.
    enum { Going, Careful, Again } outcome = Going;
    int64_t ended = 0;
    uint64_t crCarry = 0, spaceCarry = 0;
    for (size_t c = 0; c < count && outcome == Going; ++c) {
      const size_t i = base + c * Chunk;
      const ChunkMasks& masks = batch[c];
      const uint64_t spaces = spaceBatch[c].spaces;
      uint64_t cr = masks.cr;
      uint64_t stop = stopBits(masks, crCarry, i, lineStart);
      // Runs of two spaces or more: a single space never changes.
      const uint64_t nextSpace = c + 1 < count ? spaceBatch[c + 1].spaces & 1
                                               : (static_cast<unsigned char>(data[i + Chunk]) & keepBits) == ' ';
      uint64_t runs = spaces & ~((spaces << 1) | spaceCarry) & ((spaces >> 1) | (nextSpace << 63));
      spaceCarry = spaces >> 63;
      if (stop != 0) {
        const uint64_t before = bitsBelow(lowestBit(stop));
        cr &= before;
        runs &= before;
        outcome = Careful;  // once the lines before the stop are done
      }
      const size_t from = std::max(i, src);
      Kernel::copyMasked(dst + (from - src), data + from, keepBits);
      for (uint64_t events = cr | runs; events != 0; events &= events - 1) {
        const size_t bit = lowestBit(events);
        const size_t at = i + bit;
        if ((cr >> bit) & 1) {
          // The line ends: its trailing trim is read off the raw bytes.
          const size_t trimmedEnd = keptEnd<Blanks>(data, masks, i, bit, lineStart);
          const size_t next = afterLineEnd(data, at);
          if (viaSteps) {
            // The lines before it are handed over first; LineSteps takes its own room.
            writer.commit(static_cast<size_t>(committed - room));
            ++state.LineCount;
            steps.template convert<Kernel>(data + lineStart, trimmedEnd - lineStart);
            room = writer.roomFor((2 * (count - c) + 2) * Chunk + BlockSlack);
            dst = lineOut = committed = room;
            src = lineStart = next;
            indentKnown = false;
            trailingLength = 0;
            viaSteps = false;
            ++ended;
            if (room == nullptr) {  // no block can be this small here; to be safe
              tooSmall = true;
              outcome = Careful;
              break;
            }
            Kernel::copyMasked(dst, data + src, keepBits);
            continue;
          }
          char* end = dst + (trimmedEnd - src);
          // Spaces that only bit 7 made spaces may end the trimmed line in a run.
          if (trailingLength != 0 && trimmedEnd > trailingRun) {
            const size_t k = trimmedEnd - trailingRun;
            const unsigned char ahead = static_cast<unsigned char>(data[trailingRun - 1]) & keepBits;
            end = dst + (trailingRun - src) + spacesKept(k, ahead);
          }
          ++state.LineCount;
          if (limitBlankLines && !passesBlankLimiter(state, trimmedEnd - lineStart)) {
            end = lineOut;
          } else {
            end[0] = '\r';
            end[1] = '\n';
            end += 2;
          }
          Kernel::copyMasked(end, data + next, keepBits);
          dst = lineOut = committed = end;
          src = lineStart = next;
          indentKnown = false;
          trailingLength = 0;
          ++ended;
          continue;
        }
        // A run of spaces from at. None counts inside the indentation.
        if (viaSteps) continue;
        if (!indentKnown) {
          indentEnd = SIZE_MAX;
          for (size_t p = lineStart; p < base + count * Chunk;) {
            const size_t c2 = (p - base) / Chunk, shift = (p - base) % Chunk;
            const uint64_t other = ~spaceBatch[c2].blanks >> shift;
            if (other != 0) {
              indentEnd = p + lowestBit(other);
              break;
            }
            p = base + (c2 + 1) * Chunk;
          }
          indentKnown = true;
        }
        if (at < indentEnd) continue;
        size_t k = static_cast<size_t>(std::countr_one(spaces >> bit));
        if (bit + k == 64) {
          size_t c2 = c + 1;
          for (; c2 < count && spaceBatch[c2].spaces == ~uint64_t{0}; ++c2) k += 64;
          if (c2 == count) {  // the run goes past the batch: the next batch does the line
            outcome = Again;
            break;
          }
          k += static_cast<size_t>(std::countr_one(spaceBatch[c2].spaces));
        }
        const size_t after = at + k;
        const unsigned char endByte = static_cast<unsigned char>(data[after]);
        if (endByte == '\r') {  // the run reaches the line end: the trim decides
          trailingRun = at;
          trailingLength = k;
          continue;
        }
        if (Blanks && endByte <= 32) {
          // A control byte after the run: whether the trim takes the run shows only
          // at the CR, so the line goes through LineSteps there.
          viaSteps = true;
          continue;
        }
        const unsigned char ahead = static_cast<unsigned char>(data[at - 1]) & keepBits;
        const size_t kept = spacesKept(k, ahead);
        if (kept == k) continue;
        char* put = dst + (at - src);
        for (size_t s = 0; s < kept; s += 16) std::memset(put + s, ' ', 16);
        dst = put + kept;
        src = after;
        Kernel::copyMasked(dst, data + src, keepBits);
      }
    }
    // The lines that ended are the batch's; a line still open is done again.
    writer.commit(static_cast<size_t>(committed - room));
    untold.add(ended);
    // A batch in which no line ends holds part of a long line only.
    if (outcome == Careful || ended == 0) break;
  }
  untold.tell();
  return lineStart;
}


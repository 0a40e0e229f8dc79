#pragma once
// The chunk sweep of the WordStar reading and of joined paragraphs, for the settings
// the compacting sweep takes (no un-justify, no limiter, no offset that changes a
// line): for each 64-byte chunk the bytes that go are worked out as one bit mask and
// the kept bytes packed into the writer's room a chunk at a time, as the compacting
// sweep does. What goes: print codes, a 27 that begins no extended character, the 27
// and 28 of one, soft hyphens inside a line, dot-command lines (line end and all), the
// trailing trim, and with paragraphs the blanks around each soft return, of which one
// byte is kept as the space that joins the two lines (when text stands on both sides;
// none after a soft hyphen the join takes). Written over once packed: binding spaces
// (a space), soft hyphens at a line's end ("-") and extended characters' bytes (as they
// are, bit 7 and all).
//
// A line that holds an overprint ends the batch at its start and is read by
// readWordStarText on its own; one with an extended character the masks leave (its byte
// a control byte or a line end, at a line's start, or with UTF-8 output) goes to the
// careful path, as a line that only the careful path handles does. The paragraph being
// joined is worked out from the masks at each batch's end, so that a line read on its
// own, or by the careful path, goes on with it.

#include "text/sweep_common.h"
#include "text/sweep_wordstar.h"
#include "text/wordstar_steps.h"

// The control bytes (bit 7 cleared) by what the reading does with them: the print codes
// that go, the soft hyphens, and overprint, whose line is read on its own.
constexpr uint32_t DroppedCodes = 0x33FF48FEu;
constexpr uint32_t HyphenCodes = (1u << 30) | (1u << 31);
constexpr uint32_t WalkedCodes = 1u << 8;
constexpr unsigned char BindingSpace = 15;

// Where a soft hyphen stands: in a line (dropped), or at its end, spaces and what goes
// aside, before a soft return or another line end (written as "-").
enum class HyphenAt { Inside, BeforeSoftReturn, BeforeLineEnd };

// Reads on from the byte after a soft hyphen (the data's end at `end`) over the bytes
// that vanish or become spaces, to what follows them.
inline HyphenAt hyphenAt(const char* data, size_t after, size_t end, bool unixLines) {
  while (after < end) {
    const unsigned char b = static_cast<unsigned char>(data[after]);
    const unsigned char kept = b & 0x7F;
    if (b == 27 && static_cast<unsigned char>(data[after + 2]) == 28) {
      // An extended character: its byte as it is.
      if (data[after + 1] != ' ') return HyphenAt::Inside;
      after += 3;
      continue;
    }
    if (kept == ' ' || kept == BindingSpace || kept == 8 || isPrintCode(kept)) {
      ++after;
      continue;
    }
    if (b == SoftCr) return HyphenAt::BeforeSoftReturn;
    if (b == 13 || (b == '\n' && unixLines)) return HyphenAt::BeforeLineEnd;
    return HyphenAt::Inside;
  }
  return HyphenAt::Inside;  // (its line does not end in the data)
}

// Bits 0 to bit.
inline uint64_t bitsThrough(size_t bit) { return (uint64_t{2} << bit) - 1; }

// The bytes of the runs of `within` from each seed upward (one or more seeds a run), the
// carry bringing a run in from the chunk below and taking one on to the chunk above.
inline uint64_t fillUp(uint64_t within, uint64_t seeds, uint64_t& carry) {
  const uint64_t from = (seeds | carry) & within;
  uint64_t sum;
  carry = __builtin_add_overflow(within, from, &sum);
  return (within & ~sum) | from;  // (a seed above another in its run is not cleared)
}

// The last byte of [from, to) whose bit is set, or to when none is; the masks one a
// chunk from base.
inline size_t lastBitIn(const uint64_t* masks, size_t base, size_t from, size_t to) {
  while (from < to) {
    const size_t last = to - 1;
    const size_t chunk = (last - base) / Chunk, bit = (last - base) % Chunk;
    const size_t first = std::max(from, last - bit);
    const uint64_t part = bitsThrough(bit) & ~bitsBelow(first - (last - bit));
    if ((masks[chunk] & part) != 0) return last - bit + highestBit(masks[chunk] & part);
    to = first;
  }
  return SIZE_MAX;
}

// Whether any bit stands for a byte of [from, to), the masks one a chunk from base.
inline bool anyBitIn(const uint64_t* masks, size_t base, size_t from, size_t to) {
  while (from < to) {
    const size_t chunk = (from - base) / Chunk, bit = (from - base) % Chunk;
    const size_t count = std::min(Chunk - bit, to - from);
    const uint64_t part = count == Chunk ? ~uint64_t{0} : bitsBelow(count) << bit;
    if ((masks[chunk] & part) != 0) return true;
    from += count;
  }
  return false;
}

// Takes the bytes of a run that reaches the first byte of chunk c in the chunks before
// it, down to the last byte not within (withinOf, a mask a chunk); the batch's start is
// a line's start, where a run ends at the latest.
inline void takeRunBefore(const uint64_t* withinOf, size_t c, uint64_t* gone) {
  for (size_t k = c; k-- > 0;) {
    if (~withinOf[k] != 0) {
      gone[k] |= ~bitsThrough(highestBit(~withinOf[k]));
      return;
    }
    gone[k] = ~uint64_t{0};
  }
}

// Takes (into gone, a mask a chunk, c the chunk at hand) the run of bytes right below
// each line end of the chunk: the trailing trim (trim, trimOf for the chunks before), or
// below a soft return the blanks its join takes (blanks, blankOf).
inline void takeRunsBelow(uint64_t ends, uint64_t soft, uint64_t trim, uint64_t blanks,
                          const uint64_t* trimOf, const uint64_t* blankOf, size_t c,
                          uint64_t* gone) {
  for (; ends != 0; ends &= ends - 1) {
    const size_t bit = lowestBit(ends);
    const bool isSoft = ((soft >> bit) & 1) != 0;
    const uint64_t others = ~(isSoft ? blanks : trim) & bitsBelow(bit);
    if (others != 0) {
      gone[c] |= bitsBelow(bit) & ~bitsThrough(highestBit(others));
    } else {
      gone[c] |= bitsBelow(bit);
      takeRunBefore(isSoft ? blankOf : trimOf, c, gone);
    }
  }
}

// The line at lineStart, which holds a byte the masks leave to the reading (an
// overprint, a soft hyphen), read on its own; lineStart moves past it. False, with
// nothing done, when the careful path must read it: it holds a 27, a byte the careful
// path handles, or is too long, or its line end is not plain.
template <bool Blanks, class Kernel>
[[gnu::always_inline]] inline bool readLineAlone(const char* data, size_t limit, size_t& lineStart,
                                                 LineSteps& steps) {
  const LoopSettings& settings = steps.settings;
  const char* line = data + lineStart;
  const size_t at =
      static_cast<size_t>(Kernel::findLineByte(line, data + limit, lineMarksFor(true)) - data);
  if (at >= limit || at - lineStart > BulkLineLimit) return false;
  const unsigned char b = static_cast<unsigned char>(data[at]);
  const bool soft = b == SoftCr;
  if (b == 13 || soft) {
    if (data[at + 1] != '\n') return false;  // a CR alone
  } else if (b != '\n' || !settings.unixLines) {
    return false;
  } else {
    const unsigned char next = static_cast<unsigned char>(data[at + 1]);
    if ((next & 0x7F) == 13 || next == SoftLf) return false;  // LF CR, LF 138
  }
  const size_t length = at - lineStart;
  if (isDotCommand(line, length)) {
    // (A 27 first, or before the line end, may begin an extended character: the careful way.)
    if (line[0] == 27 || line[length - 1] == 27) return false;
  } else {
    const WordStarText text = readWordStarText(steps.scratch, line, length, false);
    if (text.escape) return false;
    wordStarLine<Kernel>(steps, steps.scratch,
                         trimmedLength(steps.scratch, text.length, Blanks, settings.keepBits), soft,
                         text.softHyphen);
  }
  lineStart = afterLineEnd(data, at);
  return true;
}

template <bool Blanks, bool Join, class Kernel>
[[gnu::always_inline]] inline size_t sweepWordStarChunks(const char* data, size_t size,
                                                         LineSteps& steps, LoopProgress& progress,
                                                         SweepEnd& end) {
  end = SweepEnd::AtEnd;
  if (size <= Chunk) return 0;
  PipelineState& state = steps.state;
  LineWriter& writer = steps.writer;
  Paragraph& paragraph = steps.paragraph;
  const LoopSettings& settings = steps.settings;
  const unsigned char keepBits = settings.keepBits;
  const bool unixLines = settings.unixLines;
  const bool wordStar = settings.wordStar;
  const unsigned char mark = markByte(settings);
  const size_t limit = size - Chunk;  // a chunk's last CR has the byte after it in data
  size_t lineStart = 0;
  // A mask a chunk; one more for the LF of a CR that ends the batch.
  uint64_t gone[BatchChunks + 1];        // the bytes that go
  uint64_t spaces[BatchChunks + 1];      // kept bytes written as a space: binding spaces
  uint64_t hyphens[BatchChunks + 1];     // kept bytes written as "-": soft hyphens at a line end
  uint64_t extendedOf[BatchChunks + 1];  // and bytes written as they are: extended characters
  uint64_t joins[BatchChunks + 1];  // and the bytes a join keeps (of those that go) as its space
  // The bytes a trailing trim may take; with paragraphs the blanks a join may take, and
  // the text (a byte that is kept and no blank).
  uint64_t trimOf[BatchChunks];
  uint64_t blankOf[BatchChunks], textOf[BatchChunks + 1];
  uint64_t softHyphenOf[BatchChunks + 1];  // soft hyphens before a soft return, which a join takes
  while (lineStart < limit) {
    const size_t base = lineStart;
    const size_t count = batchChunks(base, limit);
    // The output is never longer than the input here, but for one joining space in front.
    char* room = writer.roomFor((count + 2) * Chunk + BlockSlack);
    if (room == nullptr) {
      end = SweepEnd::TooSmall;
      break;
    }
    const Paragraph before = paragraph;
    uint64_t crCarry = 0;
    uint64_t startCarry = 1;  // base starts a line
    uint64_t dotLfCarry = 0, softLfCarry = 0;
    uint64_t extendedCarry = 0, closeCarry = 0;   // an extended character's bytes in the next chunk
    uint64_t forwardCarry = Join && before.open;  // the join goes on from the line before
    // The space of a join: the bytes from text on across a soft return up to the byte
    // before the next text, which is the space (none after a hard line end). The batch
    // may open inside such a run, after text of the paragraph.
    const uint64_t spaceOpen = Join && before.open && before.hasText && !before.noSpace;
    uint64_t afterTextCarry = spaceOpen, joinedCarry = spaceOpen, textCarry = 0, joinedTop = 0;
    bool inDot = false;
    bool stopped = false, alone = false;
    int64_t ended = 0, softEnded = 0;
    bool lastSoft = false;
    size_t afterHard = 0;  // past the last hard line end; 0 while there is none
    size_t used = 0;
    for (size_t c = 0; c < count && !stopped && !alone; ++c, ++used) {
      const size_t i = base + c * Chunk;
      const WordStarChunkMasks masks =
          Kernel::template wordStarMasks<Blanks>(data + i, mark, keepBits);
      const uint64_t cr = masks.line.cr, lf = masks.line.lf;
      const unsigned char after = static_cast<unsigned char>(data[i + Chunk]);
      const ChunkEnds found = lineEnds(masks.line, crCarry, i, lineStart, unixLines, true,
                                       joinsLineEnd(after, mark, keepBits, unixLines));
      uint64_t ends = found.ends;
      const uint64_t lfAfter = (lf >> 1) | (uint64_t{after == '\n'} << 63);
      const uint64_t stop = found.stop | (cr & ~lfAfter);  // a CR alone
      // The control bytes, by what the reading does with them. A 27 and the 28 two bytes
      // on are an extended character, whose byte between keeps bit 7 (unless it is a
      // control byte or a line end, or the character begins a line, where it may make a
      // dot command, or it is to be written as UTF-8: then the careful way).
      const uint64_t starts = (lf << 1) | startCarry;
      // The print codes go whatever stands around them (but the byte of an extended
      // character): only the other control bytes are looked at one by one.
      uint64_t dropped = closeCarry | (wordStar ? masks.printCodes & ~extendedCarry : 0);
      uint64_t binding = 0, walked = 0, hyphen = 0, softHyphen = 0;
      uint64_t extended = extendedCarry;
      extendedCarry = closeCarry = 0;
      if (wordStar) {
        for (uint64_t each = masks.controls & ~(cr | lf | dropped | extended); each != 0;
             each &= each - 1) {
          const size_t bit = lowestBit(each);
          const uint64_t one = uint64_t{1} << bit;
          const unsigned char raw = static_cast<unsigned char>(data[i + bit]);
          const unsigned b = raw & 0x7F;
          if (raw == 27 && static_cast<unsigned char>(data[i + bit + 2]) == 28) {
            const unsigned char text = static_cast<unsigned char>(data[i + bit + 1]);
            if (text < 32 || text == SoftCr || text == SoftLf || settings.textUtf8 ||
                (starts & one) != 0) {
              walked |= one;
              continue;
            }
            // (A space is as any other space; any other byte is text.)
            dropped |= one;
            const uint64_t kept = uint64_t{text != ' '};
            if (bit + 1 < Chunk) {
              extended |= kept << (bit + 1);
              dropped &= ~(one << 1);  // (its byte may be a print code with bit 7 cleared)
            } else {
              extendedCarry = kept;
            }
            if (bit + 2 < Chunk)
              dropped |= one << 2;
            else
              closeCarry = uint64_t{1} << (bit + 2 - Chunk);
            each &= ~((one << 1) | (one << 2));
          } else if ((DroppedCodes >> b) & 1 || b == 27) {
            dropped |= one;
          } else if (b == BindingSpace) {
            binding |= one;
          } else if ((WalkedCodes >> b) & 1) {
            walked |= one;
          } else if ((HyphenCodes >> b) & 1) {
            switch (hyphenAt(data, i + bit + 1, size, unixLines)) {
              case HyphenAt::Inside: dropped |= one; break;
              case HyphenAt::BeforeSoftReturn: (Join ? softHyphen : hyphen) |= one; break;
              case HyphenAt::BeforeLineEnd: hyphen |= one; break;
            }
          }
        }
      }
      uint64_t below = ~uint64_t{0};  // the bytes before the stop or the line read alone
      if ((stop | walked) != 0) {
        const size_t cut = lowestBit(stop | walked);
        below = bitsBelow(cut);
        ends &= below;
        if ((stop >> cut) & 1)
          stopped = true;  // once the lines before it are done
        else
          alone = true;
      }
      // Dot commands: a line whose first byte is "." goes whole, its line end too.
      uint64_t dotGone = 0, dotEnds = 0;
      if (wordStar) {
        uint64_t dotStarts = starts & masks.dots & below;
        if (dotStarts != 0 || inDot) {
          size_t from = 0;
          for (;;) {
            if (inDot) {
              const uint64_t next = ends & ~bitsBelow(from);
              if (next == 0) {
                dotGone |= ~bitsBelow(from);
                break;
              }
              const size_t bit = lowestBit(next);
              dotEnds |= next & (~next + 1);
              dotGone |= bitsThrough(bit) & ~bitsBelow(from);
              dotStarts &= ~bitsThrough(bit);
              inDot = false;
            }
            if (dotStarts == 0) break;
            from = lowestBit(dotStarts);
            dotStarts &= dotStarts - 1;
            inDot = true;
          }
        }
      }
      startCarry = lf >> 63;
      const uint64_t dotCr = dotEnds & cr;
      const uint64_t dotLf = lf & ((dotCr << 1) | dotLfCarry);
      dotLfCarry = dotCr >> 63;
      dotGone |= dotLf;
      const uint64_t real = ends & ~dotEnds;  // the line ends of lines written
      const uint64_t soft = real & masks.softCr;
      const uint64_t hard = real & ~soft;
      gone[c] = dropped | softHyphen | dotGone;
      if (unixLines) gone[c] |= real & cr;  // CR LF written as LF
      spaces[c] = binding;
      hyphens[c] = hyphen;
      extendedOf[c] = extended;
      trimOf[c] =
          (masks.line.trimmed | binding | dropped | dotGone) & ~(cr | lf | hyphen | extended);
      if constexpr (Join) {
        // A join takes the blanks around its soft return, back to the text before it and
        // on to the text after it.
        const uint64_t softLf = lf & ((soft << 1) | softLfCarry);
        softLfCarry = soft >> 63;
        // (A soft hyphen a join takes stops it: the join makes no space after it; one
        // before another line end is text, its "-".)
        const uint64_t blanks =
            (((masks.controls | masks.spaces) & ~(cr | lf)) | dotGone | soft | softLf) &
            ~(hyphen | softHyphen | extended);
        const uint64_t text = ~(masks.controls | masks.spaces | dotGone) | hyphen | extended;
        blankOf[c] = blanks;
        textOf[c] = text;
        softHyphenOf[c] = softHyphen;
        gone[c] |= fillUp(blanks, soft, forwardCarry);
        const uint64_t afterText =
            fillUp(~(text | hard | softHyphen), (text << 1) | textCarry, afterTextCarry);
        textCarry = text >> 63;
        const uint64_t joined = fillUp(afterText, soft, joinedCarry);
        joins[c] = joined & (text >> 1);
        if (c > 0) joins[c - 1] |= (joinedTop & text) << 63;
        joinedTop = joined >> 63;
        if (real != 0) {
          softEnded += std::popcount(soft);
          lastSoft = ((soft >> highestBit(real)) & 1) != 0;
          if (hard != 0) afterHard = afterLineEnd(data, i + highestBit(hard));
        }
      }
      takeRunsBelow(real, Join ? soft : 0, trimOf[c], Join ? blankOf[c] : 0, trimOf, blankOf, c,
                    gone);
      ended += std::popcount(real);
      if (ends != 0) lineStart = afterLineEnd(data, i + highestBit(ends));
    }
    // (The chunk after the batch holds at most the LF of its last line end.)
    gone[used] = spaces[used] = hyphens[used] = extendedOf[used] = joins[used] = 0;
    textOf[used] = softHyphenOf[used] = 0;
    if (lineStart == base) {
      // No line ends before a line the careful path must read, or one longer than a
      // batch: that line goes elsewhere. A line read alone is read now.
      if (alone) {
        const int64_t counted = state.LineCount;
        if (readLineAlone<Blanks, Kernel>(data, limit, lineStart, steps)) {
          if (state.LineCount != counted) progress.afterLines(state.LineCount);
          continue;
        }
      }
      end = SweepEnd::Elsewhere;
      break;
    }
    // The LF of a CR that ends the batch, in the chunk after it: it goes with a dot
    // command, and with the join of a soft return.
    if (lineStart == base + used * Chunk + 1) gone[used] |= dotLfCarry | (Join ? softLfCarry : 0);
    int64_t lines = ended;
    if constexpr (Join) {
      // A paragraph counts once, at its first line.
      if (ended > 0) lines = ended - int64_t{before.open} - (softEnded - int64_t{lastSoft});
    }
    state.LineCount += lines;
    if constexpr (Join) {
      // A join that reaches the batch's end is the next batch's to make.
      const size_t lastByte = lineStart - 1 - base;
      joins[lastByte / Chunk] &= ~(uint64_t{1} << (lastByte % Chunk));
    }
    char* out = room;
    if constexpr (Join) {
      // The batch goes on with a paragraph whose text is written: the joining space.
      if (before.open && before.hasText && !before.noSpace && (textOf[0] & 1) != 0) *out++ = ' ';
      if (ended == 0) {
        // Only dot commands: the paragraph is as it was.
      } else if (!lastSoft) {
        paragraph = Paragraph{};
      } else {
        const size_t from = afterHard != 0 ? afterHard : base;
        const bool text = anyBitIn(textOf, base, from, lineStart);
        paragraph.open = true;
        paragraph.hasText = text || (afterHard == 0 && before.hasText);
        // No space after a soft hyphen that the join took, until more text comes.
        const size_t hyphenAt = lastBitIn(softHyphenOf, base, from, lineStart);
        paragraph.noSpace = hyphenAt != SIZE_MAX ? !anyBitIn(textOf, base, hyphenAt + 1, lineStart)
                                                 : afterHard == 0 && before.noSpace && !text;
      }
    }
    const size_t whole = (lineStart - base) / Chunk, part = (lineStart - base) % Chunk;
    for (size_t c = 0; c <= whole; ++c) {
      if (c == whole && part == 0) break;
      const uint64_t kept = ~gone[c] | (Join ? joins[c] : 0);
      const uint64_t keep = c < whole ? kept : kept & bitsBelow(part);
      const size_t packed = Kernel::compact(out, data + base + c * Chunk, keep, keepBits);
      // The bytes written over once packed: spaces, hyphens and extended characters.
      // With paragraphs the first two spaces are written without a branch (a join's
      // space is in most chunks): where there is none, at the byte after the packed ones,
      // which the next chunk's bytes overwrite or the commit leaves out.
      uint64_t patches = (spaces[c] | (Join ? joins[c] : 0)) & keep;
      if constexpr (Join) {
        out[std::popcount(keep & (patches - 1) & ~patches)] = ' ';
        patches &= patches - 1;
        out[std::popcount(keep & (patches - 1) & ~patches)] = ' ';
        patches &= patches - 1;
      }
      for (; patches != 0; patches &= patches - 1)
        out[std::popcount(keep & bitsBelow(lowestBit(patches)))] = ' ';
      if (((hyphens[c] | extendedOf[c]) & keep) != 0) [[unlikely]] {
        for (uint64_t patches = hyphens[c] & keep; patches != 0; patches &= patches - 1)
          out[std::popcount(keep & bitsBelow(lowestBit(patches)))] = '-';
        for (uint64_t patches = extendedOf[c] & keep; patches != 0; patches &= patches - 1)
          out[std::popcount(keep & bitsBelow(lowestBit(patches)))] =
              data[base + c * Chunk + lowestBit(patches)];
      }
      out += packed;
    }
    writer.commit(static_cast<size_t>(out - room));
    progress.afterLines(state.LineCount);
    if (stopped) {
      end = SweepEnd::Elsewhere;
      break;
    }
  }
  return lineStart;
}

// The WordStar reading and joined paragraphs: the chunk sweep where the settings allow
// it, and for the lines it leaves (and a writer with a tiny block, in tests) the sweep
// that takes each line through every step, a span at a time.
template <bool Blanks, class Kernel>
[[gnu::always_inline]] inline size_t sweepWordStarLines(const char* data, size_t size,
                                                        LineSteps& steps, LoopProgress& progress) {
  const LoopSettings& settings = steps.settings;
  if (settings.unjustify || settings.limitBlankLines || !settings.offsetsCancel || settings.utf8)
    return sweepWordStar<Blanks, Kernel>(data, size, steps, progress);
  constexpr size_t Span = 2 * BatchChunks * Chunk;
  size_t taken = 0;
  for (;;) {
    SweepEnd end;
    taken += settings.paragraphs ? sweepWordStarChunks<Blanks, true, Kernel>(
                                       data + taken, size - taken, steps, progress, end)
                                 : sweepWordStarChunks<Blanks, false, Kernel>(
                                       data + taken, size - taken, steps, progress, end);
    if (end == SweepEnd::AtEnd) return taken;
    if (end == SweepEnd::TooSmall)
      return taken + sweepWordStar<Blanks, Kernel>(data + taken, size - taken, steps, progress);
    const size_t more =
        sweepWordStar<Blanks, Kernel>(data + taken, std::min(size - taken, Span), steps, progress);
    taken += more;
    if (more == 0) return taken;
  }
}

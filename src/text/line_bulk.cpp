// The bulk path of the conversion loop. A block is swept in 64-byte chunks, each turned
// into bit masks of its CRs, LFs, trimmed bytes and the bytes only the careful path
// handles. In ordinary text every CR ends a line and the LF after it is its line end,
// so lines are cut at the CR bits with no byte-by-byte work.

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "text/byte_scan.h"
#include "text/line_loop.h"

namespace {

constexpr size_t Chunk = 64;
constexpr size_t BatchChunks = 64;  // masks worked out ahead, 4 KiB of text at a time

// The masks of `count` chunks from data on, into masks.
template <bool Blanks>
void scanChunks(const char* data, size_t count, ChunkMasks* masks) {
  for (size_t c = 0; c < count; ++c) masks[c] = chunkMasks<Blanks>(data + Chunk * c);
}

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
// The same with 32-byte steps, where the processor has them: it halves the work of the
// masks, which is most of the work of ordinary text.
template <bool Blanks>
__attribute__((target("avx2"))) void scanChunksWide(const char* data, size_t count,
                                                     ChunkMasks* masks) {
  const __m256i cr = _mm256_set1_epi8(13);
  const __m256i lf = _mm256_set1_epi8(10);
  const __m256i sub = _mm256_set1_epi8(26);
  const __m256i mark = _mm256_set1_epi8(static_cast<char>(138));
  const __m256i space = _mm256_set1_epi8(32);
  const __m256i nul = _mm256_setzero_si256();
  // (No lambdas here: they would not share the function's target.)
#define LINESWEEP_JOIN(low, high)                                                    \
  (static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(low))) |        \
   (static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32))
#define LINESWEEP_CAREFUL(v)                                                          \
  _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, nul), _mm256_cmpeq_epi8(v, sub)), \
                  _mm256_cmpeq_epi8(v, mark))
#define LINESWEEP_TRIMMED(v) \
  (Blanks ? _mm256_cmpeq_epi8(_mm256_min_epu8(v, space), v) : _mm256_cmpeq_epi8(v, space))
  for (size_t c = 0; c < count; ++c) {
    const __m256i* from = reinterpret_cast<const __m256i*>(data + Chunk * c);
    const __m256i low = _mm256_loadu_si256(from), high = _mm256_loadu_si256(from + 1);
    masks[c].cr = LINESWEEP_JOIN(_mm256_cmpeq_epi8(low, cr), _mm256_cmpeq_epi8(high, cr));
    masks[c].lf = LINESWEEP_JOIN(_mm256_cmpeq_epi8(low, lf), _mm256_cmpeq_epi8(high, lf));
    masks[c].careful = LINESWEEP_JOIN(LINESWEEP_CAREFUL(low), LINESWEEP_CAREFUL(high));
    masks[c].trimmed = LINESWEEP_JOIN(LINESWEEP_TRIMMED(low), LINESWEEP_TRIMMED(high));
  }
#undef LINESWEEP_JOIN
#undef LINESWEEP_CAREFUL
#undef LINESWEEP_TRIMMED
}

// The processor has 32-byte steps, and the bit instructions that come with them.
inline bool hasWideSteps() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}
#define LINESWEEP_WIDE 1
#define LINESWEEP_WIDE_TARGET __attribute__((target("avx2,bmi,bmi2,popcnt")))
#else
#define LINESWEEP_WIDE 0
#endif

inline size_t lowestBit(uint64_t mask) { return static_cast<size_t>(std::countr_zero(mask)); }
inline size_t highestBit(uint64_t mask) { return 63 - static_cast<size_t>(std::countl_zero(mask)); }
inline uint64_t bitsBelow(size_t bit) { return (uint64_t{1} << bit) - 1; }

template <bool Blanks>
inline size_t trimmedLength(const char* bytes, size_t length) {
  return Blanks ? lengthWithoutTrailingBlanks(bytes, length)
                : lengthWithoutTrailingSpaces(bytes, length);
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

// Copies count bytes thirty-two at a time, the last step running past the end: both
// sides have the room (see sweep).
inline void copyWithSlack(char* to, const char* from, size_t count) {
  for (size_t i = 0; i < count; i += 32) {
    char step[32];
    std::memcpy(step, from + i, 32);
    std::memcpy(to + i, step, 32);
  }
}

// Copies count bytes for a trimmed line: 64 bytes at once, which holds most lines with
// no branch on their length, then 32 a step, the last step running past the end. Both
// sides have the room: the reader's slack after the data, and the writer's room taken
// with BlockSlack for the chunk's lines.
inline void copyLineWithSlack(char* to, const char* from, size_t count) {
  char head[64];
  std::memcpy(head, from, 64);
  std::memcpy(to, head, 64);
  for (size_t i = 64; i < count; i += 32) {
    char step[32];
    std::memcpy(step, from + i, 32);
    std::memcpy(to + i, step, 32);
  }
}

#if LINESWEEP_WIDE
LINESWEEP_WIDE_TARGET inline void copyLineWithSlackWide(char* to, const char* from, size_t count) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), a);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), b);
  for (size_t i = 64; i < count; i += 32)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)));
}
#endif

// One line of a bulk sweep through every step of the loop, built in place at the end of
// the writer's block (or in spare when the block is too small for it).
struct LineSteps {
  const LoopSettings& settings;
  PipelineState& state;
  LineWriter& writer;
  char* spare;  // MaxLineLength + 16 bytes, for a writer with a tiny block

  // The line as trimmed; Wide when the processor has 32-byte steps.
  template <bool Wide>
  void convert(const char* line, size_t length) {
    if (settings.limitBlankLines && !passesBlankLimiter(state, length)) return;
    // The line goes in after room for an inserted offset, so that it need not move.
    const size_t room = settings.insert ? settings.offset : 0;
    const size_t need = room + length + 2;
    char* out = writer.roomFor(need + BlockSlack);
    const bool direct = out != nullptr;
    if (!direct) out = spare;
    char* text = out + room;
    if (settings.unjustify && (!settings.clearHighBit || settings.highBitOnly)) {
      // The copy, the high bit and un-justify in one pass.
#if LINESWEEP_WIDE
      if constexpr (Wide)
        length = unjustifyCopyWide(text, line, length, settings.clearHighBit);
      else
#endif
        length = unjustifyCopy(text, line, length, settings.clearHighBit);
    } else {
      if (!settings.clearHighBit) {
        copyWithSlack(text, line, length);
      } else if (settings.highBitOnly) {
        copyClearingHighBit(text, line, length);
      } else {
        for (size_t i = 0; i < length; ++i)
          text[i] = static_cast<char>(settings.table[static_cast<unsigned char>(line[i])]);
      }
      if (settings.unjustify) length = unjustifyWithSlack(text, length);
    }
    size_t lead = settings.insert && length > 0 ? settings.offset : 0;
    size_t cut = 0;  // bytes of the line itself that the removed offset takes
    if (settings.remove && lead + length >= settings.offset) {
      size_t fromLead = settings.offset < lead ? settings.offset : lead;
      lead -= fromLead;
      cut = settings.offset - fromLead;
    }
    if (lead > 0) std::memset(text - lead, ' ', lead);
    char* start = text - lead + cut;
    size_t total = lead + length - cut;
    if (start != out) std::memmove(out, start, total);
    out[total] = '\r';
    out[total + 1] = '\n';
    if (direct)
      writer.commit(total + 2);
    else
      writer.appendBytes(out, total + 2);
  }
};

// Appends the line and CR LF straight into the writer's block.
inline void emitTrimmed(LineWriter& writer, const char* line, size_t length) {
  char* out = writer.roomFor(length + 2 + BlockSlack);
  if (out == nullptr) {
    writer.appendBytes(line, length);
    writer.appendBytes("\r\n", 2);
    return;
  }
  copyWithSlack(out, line, length);
  out[length] = '\r';
  out[length + 1] = '\n';
  writer.commit(length + 2);
}

// The sweep: every line that ends in a whole chunk, cut at the CR bits, its trailing
// trim read off the trimmed bits. With TrimOnly a line is copied straight to the
// writer; otherwise it goes through LineSteps. Bytes up to 63 past a line's start, or
// 31 past its end, may be read: the reader's block has BlockSlack bytes of room after
// its data, and no chunk's last byte is the last byte of data.
// Works out the masks of the batch of chunks that starts at i (at most BatchChunks,
// none past limit) with the widest steps the sweep was built for; returns how many.
template <bool Blanks, bool Wide>
[[gnu::always_inline]] inline size_t scanBatch(const char* data, size_t i, size_t limit,
                                               ChunkMasks* batch) {
  size_t count = std::min(BatchChunks, (limit - i + Chunk - 1) / Chunk);
#if LINESWEEP_WIDE
  if constexpr (Wide) {
    scanChunksWide<Blanks>(data + i, count, batch);
    return count;
  }
#endif
  scanChunks<Blanks>(data + i, count, batch);
  return count;
}

template <bool Blanks, bool TrimOnly, bool Wide>
[[gnu::always_inline]] inline size_t sweep(const char* data, size_t size, LineSteps& steps,
                                           LoopProgress& progress) {
  if (size <= Chunk) return 0;
  PipelineState& state = steps.state;
  LineWriter& writer = steps.writer;
  const size_t limit = size - Chunk;  // a chunk's last CR has the byte after it in data
  size_t lineStart = 0;  // the start of the line that the next CR ends
  uint64_t crCarry = 0;
  ChunkMasks batch[BatchChunks];
  size_t batchStart = 0, batchEnd = 0;
  for (size_t i = 0; i < limit; i += Chunk) {
    if (i == batchEnd) {
      size_t count = scanBatch<Blanks, Wide>(data, i, limit, batch);
      batchStart = i;
      batchEnd = i + count * Chunk;
    }
    const ChunkMasks& masks = batch[(i - batchStart) / Chunk];
    uint64_t cr = masks.cr;
    uint64_t stop = stopBits(masks, crCarry, i, lineStart);
    if (stop != 0) cr &= bitsBelow(lowestBit(stop));
    if (cr == 0) {
      if (stop != 0) break;
      continue;
    }
    // Bytes a trim may keep: line ends belong to no line.
    uint64_t kept = ~masks.trimmed;
    if constexpr (Blanks) kept |= masks.cr | masks.lf;
    int64_t lines = 0;
    // TrimOnly: room for every line that ends in the chunk, each with its CR LF, taken
    // once; cursor runs through it.
    char* room = nullptr;
    char* cursor = nullptr;
    if constexpr (TrimOnly) {
      room = cursor = writer.roomFor(i + 2 * Chunk - lineStart + BlockSlack);
    }
    for (uint64_t ends = cr; ends != 0; ends &= ends - 1) {
      size_t bit = lowestBit(ends);
      size_t at = i + bit;
      uint64_t before = kept & bitsBelow(bit);
      // The last kept byte before the CR; it is this line's, or the end of the last
      // line when nothing of this one is kept.
      size_t keptEnd = before != 0 ? i + highestBit(before) + 1
                                   : lineStart + trimmedLength<Blanks>(data + lineStart, at - lineStart);
      if (keptEnd < lineStart) keptEnd = lineStart;
      if constexpr (TrimOnly) {
        size_t length = keptEnd - lineStart;
        if (cursor != nullptr) {
#if LINESWEEP_WIDE
          if constexpr (Wide)
            copyLineWithSlackWide(cursor, data + lineStart, length);
          else
#endif
            copyLineWithSlack(cursor, data + lineStart, length);
          cursor[length] = '\r';
          cursor[length + 1] = '\n';
          cursor += length + 2;
        } else {
          emitTrimmed(writer, data + lineStart, length);
        }
      } else {
        ++state.LineCount;  // first, as in the careful path, should the write fail
        steps.template convert<Wide>(data + lineStart, keptEnd - lineStart);
      }
      lineStart = afterLineEnd(data, at);
      ++lines;
    }
    if constexpr (TrimOnly) {
      if (room != nullptr) writer.commit(static_cast<size_t>(cursor - room));
      state.LineCount += lines;
    }
    progress.afterLines(state.LineCount, lines);
    if (stop != 0) break;
  }
  return lineStart;
}

// Copies 64 bytes.
template <bool Wide>
[[gnu::always_inline]] inline void copy64(char* to, const char* from) {
#if LINESWEEP_WIDE
  if constexpr (Wide) {
    copyLineWithSlackWide(to, from, 0);
    return;
  }
#endif
  char step[64];
  std::memcpy(step, from, 64);
  std::memcpy(to, step, 64);
}

// The sweep with nothing but the trailing trim: the output is the input with the trim
// cut out before each CR and an LF put after a CR that has none. The bytes of the line
// not yet ended are copied as their chunks come, 64 at a time, into the writer's room
// past what it holds; each CR then moves where the rest lands back by the bytes
// trimmed, and the next 64 bytes are copied there. So no copy depends on a line's
// length. Bytes up to 63 past the data may be read, and the room asked of the writer
// covers the unfinished line, the batch's lines and 64 bytes past them. Sets tooSmall,
// and gives the bytes taken so far, when the writer's block cannot hold that room.
template <bool Blanks, bool Wide>
[[gnu::always_inline]] inline size_t sweepTrimmed(const char* data, size_t size,
                                                  LineSteps& steps, LoopProgress& progress,
                                                  bool& tooSmall) {
  if (size <= Chunk) return 0;
  PipelineState& state = steps.state;
  LineWriter& writer = steps.writer;
  const size_t limit = size - Chunk;  // a chunk's last CR has the byte after it in data
  size_t lineStart = 0;  // the start of the line that the next CR ends
  uint64_t crCarry = 0;
  ChunkMasks batch[BatchChunks];
  size_t batchStart = 0, batchEnd = 0;
  // Where, in the writer's room taken for the batch, the line from lineStart lands;
  // the bytes from lineStart to the end of the last chunk are there already.
  char* out = nullptr;
  // Lines counted but not yet told to progress: it hears them some 32 at a time (a
  // store into the screen's cells makes the compiler reload everything it holds).
  int64_t untold = 0;
  char* committed = nullptr;  // the end of what the writer holds, in the room
  try {
    for (size_t i = 0; i < limit; i += Chunk) {
      if (i == batchEnd) {
        size_t count = scanBatch<Blanks, Wide>(data, i, limit, batch);
        batchStart = i;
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
          for (size_t k = 0; k < pending; k += Chunk) copy64<Wide>(fresh + k, data + lineStart + k);
        out = committed = fresh;
      }
      const ChunkMasks& masks = batch[(i - batchStart) / Chunk];
      uint64_t cr = masks.cr;
      uint64_t stop = stopBits(masks, crCarry, i, lineStart);
      if (stop != 0) {
        cr &= bitsBelow(lowestBit(stop));
        if (cr == 0) break;
      }
      const size_t from = std::max(i, lineStart);
      copy64<Wide>(out + (from - lineStart), data + from);
      uint64_t kept = ~masks.trimmed;
      if constexpr (Blanks) kept |= masks.cr | masks.lf;
      int64_t ended = 0;
      for (uint64_t ends = cr; ends != 0; ends &= ends - 1) {
        size_t bit = lowestBit(ends);
        size_t at = i + bit;
        uint64_t before = kept & bitsBelow(bit);
        size_t keptEnd = before != 0 ? i + highestBit(before) + 1
                                     : lineStart + trimmedLength<Blanks>(data + lineStart, at - lineStart);
        if (keptEnd < lineStart) keptEnd = lineStart;
        char* end = out + (keptEnd - lineStart);
        const size_t next = afterLineEnd(data, at);
        copy64<Wide>(end + 2, data + next);
        end[0] = '\r';
        end[1] = '\n';
        out = end + 2;
        lineStart = next;
        ++ended;
      }
      // Each chunk's lines are handed over and counted at once, as the careful path
      // would have them should a later write fail.
      writer.commit(static_cast<size_t>(out - committed));
      committed = out;
      state.LineCount += ended;
      untold += ended;
      if (stop != 0) break;
      if (untold >= 32) {
        const int64_t lines = untold;
        untold = 0;  // first, should the screen's hook throw
        progress.afterLines(state.LineCount, lines);
      }
    }
  } catch (...) {
    // A failed write ends the run: the screen shows every line written, as ever.
    if (untold > 0) progress.afterLines(state.LineCount, untold);
    throw;
  }
  if (untold > 0) progress.afterLines(state.LineCount, untold);
  return lineStart;
}

// The masks of a chunk's bytes as un-justify sees them, bit 7 masked by keepBits:
// spaces, and blanks (bytes 0 to 32) for the indentation.
struct SpaceMasks {
  uint64_t spaces = 0;
  uint64_t blanks = 0;
};

#if LINESWEEP_WIDE
LINESWEEP_WIDE_TARGET inline SpaceMasks spaceMasksWide(const char* at, unsigned char keepBits) {
  const __m256i keep = _mm256_set1_epi8(static_cast<char>(keepBits));
  const __m256i space = _mm256_set1_epi8(' ');
  const __m256i low = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), keep);
  const __m256i high =
      _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32)), keep);
  auto join = [](__m256i a, __m256i b) LINESWEEP_WIDE_TARGET {
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(a))) |
           (static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(b))) << 32);
  };
  SpaceMasks masks;
  masks.spaces = join(_mm256_cmpeq_epi8(low, space), _mm256_cmpeq_epi8(high, space));
  masks.blanks = join(_mm256_cmpeq_epi8(_mm256_min_epu8(low, space), low),
                      _mm256_cmpeq_epi8(_mm256_min_epu8(high, space), high));
  return masks;
}

// Copies 64 bytes with bit 7 masked by keepBits.
LINESWEEP_WIDE_TARGET inline void copy64MaskedWide(char* to, const char* from, unsigned char keepBits) {
  const __m256i keep = _mm256_set1_epi8(static_cast<char>(keepBits));
  const __m256i a = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), keep);
  const __m256i b =
      _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32)), keep);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), a);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), b);
}
#endif

template <bool Wide>
[[gnu::always_inline]] inline SpaceMasks spaceMasks(const char* at, unsigned char keepBits) {
#if LINESWEEP_WIDE
  if constexpr (Wide) return spaceMasksWide(at, keepBits);
#endif
  SpaceMasks masks;
#if defined(__SSE2__)
  const __m128i keep = _mm_set1_epi8(static_cast<char>(keepBits));
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i* from = reinterpret_cast<const __m128i*>(at);
  const __m128i a = _mm_and_si128(_mm_loadu_si128(from), keep);
  const __m128i b = _mm_and_si128(_mm_loadu_si128(from + 1), keep);
  const __m128i c = _mm_and_si128(_mm_loadu_si128(from + 2), keep);
  const __m128i d = _mm_and_si128(_mm_loadu_si128(from + 3), keep);
  masks.spaces = joinMasks(_mm_cmpeq_epi8(a, space), _mm_cmpeq_epi8(b, space),
                           _mm_cmpeq_epi8(c, space), _mm_cmpeq_epi8(d, space));
  masks.blanks = joinMasks(_mm_cmpeq_epi8(_mm_min_epu8(a, space), a),
                           _mm_cmpeq_epi8(_mm_min_epu8(b, space), b),
                           _mm_cmpeq_epi8(_mm_min_epu8(c, space), c),
                           _mm_cmpeq_epi8(_mm_min_epu8(d, space), d));
#else
  for (size_t i = 0; i < Chunk; ++i) {
    unsigned char b = static_cast<unsigned char>(at[i]) & keepBits;
    masks.spaces |= uint64_t{b == ' '} << i;
    masks.blanks |= uint64_t{b <= ' '} << i;
  }
#endif
  return masks;
}

template <bool Wide>
[[gnu::always_inline]] inline void copy64Masked(char* to, const char* from, unsigned char keepBits) {
#if LINESWEEP_WIDE
  if constexpr (Wide) {
    copy64MaskedWide(to, from, keepBits);
    return;
  }
#endif
  for (size_t i = 0; i < Chunk; i += 8) {
    uint64_t word;
    std::memcpy(&word, from + i, 8);
    word &= uint64_t{0x0101010101010101} * keepBits;
    std::memcpy(to + i, &word, 8);
  }
}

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
template <bool Blanks, bool Wide>
[[gnu::always_inline]] inline size_t sweepUnjustified(const char* data, size_t size,
                                                      LineSteps& steps, LoopProgress& progress,
                                                      bool& tooSmall) {
  if (size <= Chunk) return 0;
  PipelineState& state = steps.state;
  LineWriter& writer = steps.writer;
  const unsigned char keepBits = steps.settings.clearHighBit ? 0x7F : 0xFF;
  const bool limitBlankLines = steps.settings.limitBlankLines;
  const size_t limit = size - Chunk;  // a chunk's last CR has the byte after it in data
  size_t lineStart = 0;
  int64_t untold = 0;  // lines not yet told to progress
  ChunkMasks batch[BatchChunks];
  SpaceMasks spaceBatch[BatchChunks];
  try {
    while (lineStart < limit) {
      const size_t base = lineStart;
      const size_t count = scanBatch<Blanks, Wide>(data, base, limit, batch);
      for (size_t c = 0; c < count; ++c) spaceBatch[c] = spaceMasks<Wide>(data + base + c * Chunk, keepBits);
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
        copy64Masked<Wide>(dst + (from - src), data + from, keepBits);
        for (uint64_t events = cr | runs; events != 0; events &= events - 1) {
          const size_t bit = lowestBit(events);
          const size_t at = i + bit;
          if ((cr >> bit) & 1) {
            // The line ends: its trailing trim is read off the raw bytes.
            uint64_t kept = ~masks.trimmed;
            if constexpr (Blanks) kept |= masks.cr | masks.lf;
            const uint64_t before = kept & bitsBelow(bit);
            size_t keptEnd = before != 0 ? i + highestBit(before) + 1
                                         : lineStart + trimmedLength<Blanks>(data + lineStart, at - lineStart);
            if (keptEnd < lineStart) keptEnd = lineStart;
            const size_t next = afterLineEnd(data, at);
            if (viaSteps) {
              // The lines before it are handed over first; LineSteps takes its own room.
              writer.commit(static_cast<size_t>(committed - room));
              ++state.LineCount;
              steps.template convert<Wide>(data + lineStart, keptEnd - lineStart);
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
              copy64Masked<Wide>(dst, data + src, keepBits);
              continue;
            }
            char* end = dst + (keptEnd - src);
            // Spaces that only bit 7 made spaces may end the trimmed line in a run.
            if (trailingLength != 0 && keptEnd > trailingRun) {
              const size_t k = keptEnd - trailingRun;
              const unsigned char ahead = static_cast<unsigned char>(data[trailingRun - 1]) & keepBits;
              end = dst + (trailingRun - src) + spacesKept(k, ahead);
            }
            ++state.LineCount;
            if (limitBlankLines && !passesBlankLimiter(state, keptEnd - lineStart)) {
              end = lineOut;
            } else {
              end[0] = '\r';
              end[1] = '\n';
              end += 2;
            }
            copy64Masked<Wide>(end, data + next, keepBits);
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
          copy64Masked<Wide>(dst, data + src, keepBits);
        }
      }
      // The lines that ended are the batch's; a line still open is done again.
      writer.commit(static_cast<size_t>(committed - room));
      untold += ended;
      if (untold >= 32) {
        const int64_t lines = untold;
        untold = 0;  // first, should the screen's hook throw
        progress.afterLines(state.LineCount, lines);
      }
      // A batch in which no line ends holds part of a long line only.
      if (outcome == Careful || ended == 0) break;
    }
  } catch (...) {
    if (untold > 0) progress.afterLines(state.LineCount, untold);
    throw;
  }
  if (untold > 0) progress.afterLines(state.LineCount, untold);
  return lineStart;
}

// Which sweep a run's settings take: each line through LineSteps, the trailing trim
// alone, or un-justify with nothing but the high bit and the blank-line limiter.
enum class SweepKind { Steps, TrimOnly, Unjustified };

template <bool Blanks, SweepKind Kind, bool Wide>
[[gnu::always_inline]] inline size_t sweepOfKind(const char* data, size_t size, LineSteps& steps,
                                                 LoopProgress& progress) {
  if constexpr (Kind == SweepKind::Steps) {
    return sweep<Blanks, false, Wide>(data, size, steps, progress);
  } else {
    bool tooSmall = false;
    const size_t taken =
        Kind == SweepKind::TrimOnly ? sweepTrimmed<Blanks, Wide>(data, size, steps, progress, tooSmall)
                                    : sweepUnjustified<Blanks, Wide>(data, size, steps, progress, tooSmall);
    if (!tooSmall) return taken;
    // A writer with a tiny block (tests): the lines go one by one.
    constexpr bool TrimOnly = Kind == SweepKind::TrimOnly;
    return taken + sweep<Blanks, TrimOnly, Wide>(data + taken, size - taken, steps, progress);
  }
}

// The sweep built for plain x86-64 and for processors with 32-byte steps, where the
// copies of the lines take half the steps; the same code, inlined into each.
template <bool Blanks, SweepKind Kind>
size_t sweepPlain(const char* data, size_t size, LineSteps& steps, LoopProgress& progress) {
  return sweepOfKind<Blanks, Kind, false>(data, size, steps, progress);
}

#if LINESWEEP_WIDE
template <bool Blanks, SweepKind Kind>
LINESWEEP_WIDE_TARGET size_t sweepWide(const char* data, size_t size, LineSteps& steps,
                                       LoopProgress& progress) {
  return sweepOfKind<Blanks, Kind, true>(data, size, steps, progress);
}
#endif

template <bool Blanks, SweepKind Kind>
size_t sweepBest(const char* data, size_t size, LineSteps& steps, LoopProgress& progress) {
#if LINESWEEP_WIDE
  static const bool wide = hasWideSteps();
  if (wide) return sweepWide<Blanks, Kind>(data, size, steps, progress);
#endif
  return sweepPlain<Blanks, Kind>(data, size, steps, progress);
}

template <SweepKind Kind>
size_t sweepFor(const char* data, size_t size, LineSteps& steps, LoopProgress& progress) {
  return steps.settings.stripControls ? sweepBest<true, Kind>(data, size, steps, progress)
                                      : sweepBest<false, Kind>(data, size, steps, progress);
}

}  // namespace

size_t convertBulk(std::string_view bytes, LineWriter& writer, const LoopSettings& settings,
                   PipelineState& state, LoopProgress& progress) {
  thread_local char spare[MaxLineLength + 16 + BlockSlack];
  LineSteps steps{settings, state, writer, spare};
  const char* data = bytes.data();
  if (settings.trimOnly) return sweepFor<SweepKind::TrimOnly>(data, bytes.size(), steps, progress);
  if (settings.unjustify && !settings.insert && !settings.remove &&
      (!settings.clearHighBit || settings.highBitOnly))
    return sweepFor<SweepKind::Unjustified>(data, bytes.size(), steps, progress);
  return sweepFor<SweepKind::Steps>(data, bytes.size(), steps, progress);
}

#pragma once
// The operations the bulk sweeps need on a 64-byte chunk, one bit a byte (bit i for
// byte i), written once over a level's few vector primitives (kernel_*.h). A level's
// Lanes provide, as static members:
//
//   Width                     bytes a vector holds (a divisor of 64);
//   Vec, Bits                 a vector of bytes, and a flag a byte from a comparison;
//   load(at), store(to, v)    Width bytes, unaligned;
//   keep(v, bits)             each byte masked by bits;
//   equal(v, byte), atMost(v, byte), either(a, b)
//                             the bytes equal to byte, not above it (unsigned), either;
//   mask(bits)                the flags as Width bits, byte 0 lowest;
//   compact(to, from, keep, keepBits)
//                             stores the bytes of the chunk at from whose bits are set
//                             in keep, in order and masked by keepBits, at to; gives
//                             how many. Up to 64 bytes at to may be written;
// and, where the level has them, loadFirst(at, count) and storeFirst(to, v, count):
// the first count bytes alone, touching nothing past them; PacksAtOnce, true where
// compact is one instruction; and extractBits(bits, mask)
// and depositBits(bits, mask), the bits of bits at mask's set bits packed low, and the
// low bits of bits spread over mask's set bits, where the processor does them in a few
// cycles.
//
// Vectors are wrapped in plain records, so that the sweeps, written for no target, may
// hold them: they are only ever inlined into a function built for the level's target.
//
// ChunkKernel<Lanes> gives the sweeps:
//   template <bool Blanks> ChunkMasks lineMasks(at, mark, keepBits);
//       CR (each byte masked by keepBits: with the high bit cleared 141 is a CR too),
//       LF, the careful bytes (NUL, 26 and mark; mark 0 when 138 is text), the NULs alone,
//       and the bytes a trailing trim takes (spaces, or with Blanks every byte 0 to 32,
//       masked).
//   template <bool Blanks> ChunkMasks copyMasks(to, from, mark);
//       copies 64 bytes and gives lineMasks of them (bit 7 kept), from one read.
//   SpaceMasks spaceMasks(at, keepBits);
//       spaces and blanks of the bytes with bit 7 masked by keepBits.
//   SpaceMasks copyMasked(to, from, keepBits);
//       copies 64 bytes, bit 7 masked, every load before any store (to may lie below
//       from and overlap it), and gives the masks of what it copied.
//   template <bool Blanks> JustifyMasks justifyMasks(at, mark, keepBits);
//       lineMasks, and the spaces, blanks and sentence ends of the bytes with bit 7
//       masked by keepBits, from one read of the chunk.
//   template <bool Blanks> WordStarChunkMasks wordStarMasks(at, mark, keepBits);
//       lineMasks, and the control bytes, spaces and dots of the bytes with bit 7 masked
//       by keepBits, the print codes among them (those the reading drops wherever they
//       stand), and the raw 141s, from one read of the chunk.
//   compact, as the level's.
//   uint64_t highBytes(at);
//       the bytes with bit 7 set.
//   uint64_t trailingRuns(runs, ends, carryIn);
//       the bits of each run of runs that a bit of ends follows (carryIn: the run that
//       reaches bit 63 is followed by one), without a loop over the runs.
//   const char* findLineByte(begin, end, marks);
//       the first byte of [begin, end) the reader must look at (isLineByte), or end.
//   void copy64(to, from);
//   void copyLine(to, from, count);
//       64 bytes, then 32 a step until count is covered: both sides need the room.
//
// A sweep is written once, as a template over the kernel, so that each level gets the
// kernel inlined; the wide levels' sweeps are instantiated in functions built for
// their targets.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "text/byte_scan.h"

struct ChunkMasks {
  uint64_t cr = 0;
  uint64_t lf = 0;
  uint64_t careful = 0;
  uint64_t trimmed = 0;
  uint64_t nul = 0;  // the NULs among the careful bytes
};

struct SpaceMasks {
  uint64_t spaces = 0;
  uint64_t blanks = 0;
};

// For un-justify: the line masks of the raw bytes, and what the rule reads of the bytes
// with bit 7 masked.
struct JustifyMasks {
  ChunkMasks line;
  uint64_t spaces = 0;
  uint64_t blanks = 0;
  uint64_t sentenceEnds = 0;  // ".", "!" and "?"
};

// For the WordStar reading: the line masks of the raw bytes, and of the bytes with bit 7
// masked the control bytes (0 to 31), spaces and dots, and the raw 141s (soft returns).
struct WordStarChunkMasks {
  ChunkMasks line;
  uint64_t controls = 0;
  uint64_t spaces = 0;
  uint64_t dots = 0;
  uint64_t softCr = 0;
  uint64_t printCodes = 0;  // of the control bytes those the reading drops, whatever follows
};

constexpr size_t KernelChunk = 64;

// The kernel of a level the build cannot have here (its kernel header says which).
struct AbsentKernel {};
template <class Kernel>
inline constexpr bool KernelBuilt = !std::is_same_v<Kernel, AbsentKernel>;

template <class Lanes>
struct ChunkKernel {
  static constexpr size_t Width = Lanes::Width;
  static constexpr size_t Parts = KernelChunk / Width;
  static constexpr bool PartOps = requires(const char* at, char* to, typename Lanes::Vec v) {
    Lanes::loadFirst(at, size_t{1});
    Lanes::storeFirst(to, v, size_t{1});
  };
  // The level packs a chunk in one instruction (Lanes::PacksAtOnce).
  static constexpr bool PacksAtOnce = requires { requires Lanes::PacksAtOnce; };
  static constexpr bool BitOps = requires(uint64_t bits) {
    Lanes::extractBits(bits, bits);
    Lanes::depositBits(bits, bits);
  };

  // (Each loop over a chunk's parts is unrolled, whole for the vector levels, so that
  // the parts stay in registers: the compiler would keep a loop that grows the code.)
  struct Chunk {
    typename Lanes::Vec part[Parts];
  };

  [[gnu::always_inline]] static Chunk load(const char* at) {
    Chunk chunk;
#pragma GCC unroll 4
    for (size_t p = 0; p < Parts; ++p) chunk.part[p] = Lanes::load(at + p * Width);
    return chunk;
  }
  [[gnu::always_inline]] static void store(char* to, const Chunk& chunk) {
#pragma GCC unroll 4
    for (size_t p = 0; p < Parts; ++p) Lanes::store(to + p * Width, chunk.part[p]);
  }
  [[gnu::always_inline]] static Chunk kept(const Chunk& raw, unsigned char keepBits) {
    Chunk chunk;
#pragma GCC unroll 4
    for (size_t p = 0; p < Parts; ++p) chunk.part[p] = Lanes::keep(raw.part[p], keepBits);
    return chunk;
  }

  // The bytes equal to any of bytes.
  template <class... Bytes>
  [[gnu::always_inline]] static uint64_t anyOf(const Chunk& chunk, unsigned char first,
                                               Bytes... rest) {
    uint64_t mask = 0;
#pragma GCC unroll 4
    for (size_t p = 0; p < Parts; ++p) {
      auto hits = Lanes::equal(chunk.part[p], first);
      ((hits = Lanes::either(hits, Lanes::equal(chunk.part[p], static_cast<unsigned char>(rest)))),
       ...);
      mask |= static_cast<uint64_t>(Lanes::mask(hits)) << (p * Width);
    }
    return mask;
  }
  [[gnu::always_inline]] static uint64_t atMost(const Chunk& chunk, unsigned char byte) {
    uint64_t mask = 0;
#pragma GCC unroll 4
    for (size_t p = 0; p < Parts; ++p)
      mask |= static_cast<uint64_t>(Lanes::mask(Lanes::atMost(chunk.part[p], byte))) << (p * Width);
    return mask;
  }

  // LF and the careful bytes are looked for in the raw bytes, CR and the trim in the
  // bytes with keepBits applied.
  template <bool Blanks>
  [[gnu::always_inline]] static ChunkMasks masksFrom(const Chunk& raw, const Chunk& kept,
                                                     unsigned char mark) {
    ChunkMasks masks;
    masks.cr = anyOf(kept, 13);
    masks.lf = anyOf(raw, 10);
    masks.careful = anyOf(raw, 0, 26, mark);
    masks.nul = anyOf(raw, 0);
    masks.trimmed = Blanks ? atMost(kept, 32) : anyOf(kept, 32);
    return masks;
  }

  [[gnu::always_inline]] static SpaceMasks spacesOf(const Chunk& kept) {
    return SpaceMasks{anyOf(kept, 32), atMost(kept, 32)};
  }

  template <bool Blanks>
  [[gnu::always_inline]] static ChunkMasks lineMasks(const char* at, unsigned char mark,
                                                     unsigned char keepBits) {
    const Chunk raw = load(at);
    return masksFrom<Blanks>(raw, kept(raw, keepBits), mark);
  }

  template <bool Blanks>
  [[gnu::always_inline]] static ChunkMasks copyMasks(char* to, const char* from,
                                                     unsigned char mark) {
    const Chunk raw = load(from);
    store(to, raw);
    return masksFrom<Blanks>(raw, raw, mark);
  }

  [[gnu::always_inline]] static SpaceMasks spaceMasks(const char* at, unsigned char keepBits) {
    return spacesOf(kept(load(at), keepBits));
  }

  [[gnu::always_inline]] static SpaceMasks copyMasked(char* to, const char* from,
                                                      unsigned char keepBits) {
    const Chunk chunk = kept(load(from), keepBits);
    store(to, chunk);
    return spacesOf(chunk);
  }

  template <bool Blanks>
  [[gnu::always_inline]] static JustifyMasks justifyMasks(const char* at, unsigned char mark,
                                                          unsigned char keepBits) {
    const Chunk raw = load(at);
    const Chunk masked = kept(raw, keepBits);
    JustifyMasks masks;
    masks.line = masksFrom<Blanks>(raw, masked, mark);
    const SpaceMasks space = spacesOf(masked);
    masks.spaces = space.spaces;
    masks.blanks = space.blanks;
    masks.sentenceEnds = anyOf(masked, '.', '!', '?');
    return masks;
  }

  template <bool Blanks>
  [[gnu::always_inline]] static WordStarChunkMasks wordStarMasks(const char* at, unsigned char mark,
                                                                 unsigned char keepBits) {
    const Chunk raw = load(at);
    const Chunk masked = kept(raw, keepBits);
    WordStarChunkMasks masks;
    masks.line = masksFrom<Blanks>(raw, masked, mark);
    masks.controls = atMost(masked, 31);
    masks.spaces = anyOf(masked, 32);
    masks.dots = anyOf(masked, '.');
    masks.softCr = anyOf(raw, SoftCr);
    // 1 to 7, 11, 14, 16 to 25, 28 and 29, as ranges of the comparisons at hand.
    masks.printCodes = (atMost(masked, 7) & ~anyOf(masked, 0)) | anyOf(masked, 11, 14) |
                       (atMost(masked, 25) & ~atMost(masked, 15)) |
                       (atMost(masked, 29) & ~atMost(masked, 27));
    return masks;
  }

  [[gnu::always_inline]] static size_t compact(char* to, const char* from, uint64_t keep,
                                               unsigned char keepBits) {
    return Lanes::compact(to, from, keep, keepBits);
  }

  [[gnu::always_inline]] static uint64_t highBytes(const char* at) {
    return ~atMost(load(at), 127);
  }

  [[gnu::always_inline]] static uint64_t trailingRuns(uint64_t runs, uint64_t ends,
                                                      uint64_t carryIn) {
    if constexpr (BitOps) {
      // Each run's lowest bit added to it carries to the bit above it; which of those
      // bits are ends picks the runs, whose lowest bits are then taken from the bit
      // above, every run at once (the runs do not overlap, so no borrow crosses one).
      // The run that reaches bit 63 carries out of the word, and is told by carryIn.
      const uint64_t starts = runs & ~(runs << 1);
      const uint64_t above = runs + starts;
      const uint64_t top = runs >> 63 ? uint64_t{1} << (63 - std::countl_zero(starts)) : 0;
      const uint64_t picked = Lanes::depositBits(Lanes::extractBits(ends, above), starts & ~top);
      return ((above & ends) - picked) | (carryIn ? -top : 0);
    } else {
      // The same from the top down: in reversed bit order a run's seed carries up.
      const uint64_t trim = reversedBits(runs),
                     seeds = ((reversedBits(ends) << 1) | carryIn) & trim;
      return reversedBits(trim & ~(trim + seeds));
    }
  }

  // The bits of mask in reverse order (bit 0 becomes bit 63).
  [[gnu::always_inline]] static uint64_t reversedBits(uint64_t mask) {
    mask = __builtin_bswap64(mask);
    mask = ((mask >> 4) & 0x0F0F0F0F0F0F0F0F) | ((mask & 0x0F0F0F0F0F0F0F0F) << 4);
    mask = ((mask >> 2) & 0x3333333333333333) | ((mask & 0x3333333333333333) << 2);
    return ((mask >> 1) & 0x5555555555555555) | ((mask & 0x5555555555555555) << 1);
  }

  [[gnu::always_inline]] static uint64_t lineBytes(typename Lanes::Vec v, LineMarks marks) {
    auto hits = Lanes::either(Lanes::either(Lanes::equal(v, 13), Lanes::equal(v, 10)),
                              Lanes::either(Lanes::equal(v, 0), Lanes::equal(v, 26)));
    hits =
        Lanes::either(hits, Lanes::either(Lanes::equal(v, marks.cr), Lanes::equal(v, marks.crlf)));
    return static_cast<uint64_t>(Lanes::mask(hits));
  }

  // Width bytes a step; the last part through a part load where the level has one,
  // which reads nothing past end.
  [[gnu::always_inline]] static const char* findLineByte(const char* begin, const char* end,
                                                         LineMarks marks) {
    while (static_cast<size_t>(end - begin) >= Width) {
      const uint64_t hits = lineBytes(Lanes::load(begin), marks);
      if (hits != 0) return begin + std::countr_zero(hits);
      begin += Width;
    }
    if constexpr (PartOps) {
      if (begin == end) return end;
      const size_t count = static_cast<size_t>(end - begin);
      const uint64_t hits =
          lineBytes(Lanes::loadFirst(begin, count), marks) & ((uint64_t{1} << count) - 1);
      return hits != 0 ? begin + std::countr_zero(hits) : end;
    } else {
      return findLineByteBytewise(begin, end, marks);
    }
  }

  [[gnu::always_inline]] static void copy64(char* to, const char* from) { store(to, load(from)); }

  // 64 bytes, then 32 a step; where the level has part stores, whole chunks and then
  // the rest alone: never more than the first 64 bytes or count, whichever is more.
  [[gnu::always_inline]] static void copyLine(char* to, const char* from, size_t count) {
    copy64(to, from);
    size_t i = KernelChunk;
    if constexpr (PartOps) {
      for (; i + KernelChunk <= count; i += KernelChunk) copy64(to + i, from + i);
      if (i < count) Lanes::storeFirst(to + i, Lanes::loadFirst(from + i, count - i), count - i);
    } else {
      constexpr size_t StepParts = 32 / Width;
      for (; i < count; i += 32) {
        typename Lanes::Vec step[StepParts];
#pragma GCC unroll 4
        for (size_t p = 0; p < StepParts; ++p) step[p] = Lanes::load(from + i + p * Width);
#pragma GCC unroll 4
        for (size_t p = 0; p < StepParts; ++p) Lanes::store(to + i + p * Width, step[p]);
      }
    }
  }
};

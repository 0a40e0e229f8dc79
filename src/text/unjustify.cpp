#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "text/byte_scan.h"
#include "text/text_ops.h"

namespace {

// The first of two spaces in a row at or after `from`, or length. bytes[from - 1] is
// never a space, so what is found starts a run.
size_t findPair(const char* bytes, size_t from, size_t length) {
  return static_cast<size_t>(findSpacePair(bytes, bytes + from, bytes + length) - bytes);
}

// Moves count bytes down to an earlier place (to <= from). Every byte that a store
// could reach is loaded before it: the last sixteen first, then the steps in order, as
// no step's store reaches the bytes of a later step.
inline void moveDown(char* to, const char* from, size_t count) {
  char head[16], tail[16];
  if (count >= 16) {
    std::memcpy(tail, from + count - 16, 16);
    for (size_t i = 0; i + 16 < count; i += 16) {
      std::memcpy(head, from + i, 16);
      std::memcpy(to + i, head, 16);
    }
    std::memcpy(to + count - 16, tail, 16);
  } else if (count >= 8) {
    std::memcpy(head, from, 8);
    std::memcpy(tail, from + count - 8, 8);
    std::memcpy(to, head, 8);
    std::memcpy(to + count - 8, tail, 8);
  } else {
    for (size_t i = 0; i < count; ++i) to[i] = from[i];
  }
}

// The number of spaces from bytes[at] on (at least one), within length.
inline size_t spacesFrom(const char* bytes, size_t at, size_t length) {
  size_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    while (at + k + 8 <= length) {
      uint64_t word;
      std::memcpy(&word, bytes + at + k, 8);
      uint64_t other = word ^ 0x2020202020202020ULL;
      if (other != 0) return k + static_cast<size_t>(std::countr_zero(other) >> 3);
      k += 8;
    }
  }
  while (at + k < length && bytes[at + k] == ' ') ++k;
  return k;
}

}  // namespace

// The pair-by-pair rule (a pair stays after ".", "!" or "?", or when it lies in four
// spaces; otherwise its second space goes) comes down to one outcome per run of k
// spaces after the indentation, decided by the byte before the run:
//   ".", "!", "?":  k = 1 -> 1, 2 -> 2, 3 -> 2, k >= 4 -> k - 1
//   any other byte: k = 1 -> 1, 2 -> 1, 3 -> 1, k >= 4 -> k - 1
// A run at the end of the line behaves the same, so the line is rewritten in one pass.
size_t unjustifyInPlace(char* bytes, size_t length) {
  size_t read = 0;
  while (read < length && static_cast<unsigned char>(bytes[read]) <= 32) ++read;
  size_t write = read;  // the indentation stays where it is
  for (size_t run = findPair(bytes, read, length); run < length;
       run = findPair(bytes, read, length)) {
    size_t k = spacesFrom(bytes, run, length);
    // bytes[run - 1] is never a space: the run starts after a non-space.
    size_t keep = spacesKept(k, static_cast<unsigned char>(bytes[run - 1]));
    // Bytes up to the run move down over what was taken out earlier.
    moveDown(bytes + write, bytes + read, run + keep - read);
    write += run + keep - read;
    read = run + k;
  }
  if (write != read) moveDown(bytes + write, bytes + read, length - read);
  return write + (length - read);
}

namespace {

// Bit i set when bytes[i] is a space, for 64 bytes from bytes.
inline uint64_t spaceMask(const char* bytes) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i* from = reinterpret_cast<const __m128i*>(bytes);
  return joinMasks(_mm_cmpeq_epi8(_mm_loadu_si128(from), space),
                   _mm_cmpeq_epi8(_mm_loadu_si128(from + 1), space),
                   _mm_cmpeq_epi8(_mm_loadu_si128(from + 2), space),
                   _mm_cmpeq_epi8(_mm_loadu_si128(from + 3), space));
#else
  uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) mask |= uint64_t{bytes[i] == ' '} << i;
  return mask;
#endif
}

}  // namespace

// The same rule as unjustifyInPlace, with the runs of spaces found through bit masks of
// 64 bytes at a time; the 63 bytes after the line must be readable.
size_t unjustifyWithSlack(char* bytes, size_t length) {
  size_t read = 0;
  while (read < length && static_cast<unsigned char>(bytes[read]) <= 32) ++read;
  size_t write = read;  // the indentation stays where it is
  for (size_t chunk = read; chunk < length;) {
    size_t valid = length - chunk;
    uint64_t spaces = spaceMask(bytes + chunk);
    if (valid < 64) spaces &= (uint64_t{1} << valid) - 1;
    uint64_t spaceAfter = valid > 64 && bytes[chunk + 64] == ' ';
    uint64_t pairs = spaces & ((spaces >> 1) | (spaceAfter << 63));
    if (read > chunk) pairs &= ~((uint64_t{1} << (read - chunk)) - 1);
    while (pairs != 0) {
      size_t bit = static_cast<size_t>(std::countr_zero(pairs));
      size_t run = chunk + bit;
      size_t k = static_cast<size_t>(std::countr_one(spaces >> bit));
      if (bit + k == 64) k += spacesFrom(bytes, chunk + 64, length);
      // bytes[run - 1] is never a space: the run starts after a non-space.
      size_t keep = spacesKept(k, static_cast<unsigned char>(bytes[run - 1]));
      moveDown(bytes + write, bytes + read, run + keep - read);
      write += run + keep - read;
      read = run + k;
      if (read - chunk >= 64) break;
      pairs &= ~((uint64_t{1} << (read - chunk)) - 1);
    }
    chunk = read > chunk + 64 ? read : chunk + 64;
  }
  if (write != read) moveDown(bytes + write, bytes + read, length - read);
  return write + (length - read);
}

namespace {

#if defined(__SSE2__)
// The 64-byte steps of unjustifyCopy, 16 bytes at a time. Each copies 64 bytes with
// bit 7 masked by keepBits; from and to may overlap only when to is at or below from
// (every load comes before the stores). copyMasks also gives the masks of the spaces
// and of the blanks (bytes 0 to 32) copied.
struct NarrowSteps {
  __m128i keep;
  explicit NarrowSteps(unsigned char keepBits) : keep(_mm_set1_epi8(static_cast<char>(keepBits))) {}

  // Loads, masks and stores the 64 bytes, and gives the masked bytes.
  [[gnu::always_inline]] void copyBytes(char* to, const char* from, __m128i& a, __m128i& b,
                                        __m128i& c, __m128i& d) const {
    const __m128i* in = reinterpret_cast<const __m128i*>(from);
    a = _mm_and_si128(_mm_loadu_si128(in), keep);
    b = _mm_and_si128(_mm_loadu_si128(in + 1), keep);
    c = _mm_and_si128(_mm_loadu_si128(in + 2), keep);
    d = _mm_and_si128(_mm_loadu_si128(in + 3), keep);
    __m128i* out = reinterpret_cast<__m128i*>(to);
    _mm_storeu_si128(out, a);
    _mm_storeu_si128(out + 1, b);
    _mm_storeu_si128(out + 2, c);
    _mm_storeu_si128(out + 3, d);
  }

  [[gnu::always_inline]] void copy(char* to, const char* from) const {
    __m128i a, b, c, d;
    copyBytes(to, from, a, b, c, d);
  }

  [[gnu::always_inline]] void copyMasks(char* to, const char* from, uint64_t& spaces,
                                        uint64_t& blanks) const {
    __m128i a, b, c, d;
    copyBytes(to, from, a, b, c, d);
    const __m128i space = _mm_set1_epi8(' ');
    spaces = joinMasks(_mm_cmpeq_epi8(a, space), _mm_cmpeq_epi8(b, space),
                       _mm_cmpeq_epi8(c, space), _mm_cmpeq_epi8(d, space));
    // Unsigned v <= 32 exactly when min(v, 32) == v.
    blanks = joinMasks(_mm_cmpeq_epi8(_mm_min_epu8(a, space), a),
                       _mm_cmpeq_epi8(_mm_min_epu8(b, space), b),
                       _mm_cmpeq_epi8(_mm_min_epu8(c, space), c),
                       _mm_cmpeq_epi8(_mm_min_epu8(d, space), d));
  }
};
#endif

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define LINESWEEP_UNJUSTIFY_WIDE 1
#define LINESWEEP_UNJUSTIFY_TARGET __attribute__((target("avx2,bmi,bmi2,popcnt")))
// The same steps 32 bytes at a time, where the processor has them.
struct WideSteps {
  __m256i keep;
  LINESWEEP_UNJUSTIFY_TARGET explicit WideSteps(unsigned char keepBits)
      : keep(_mm256_set1_epi8(static_cast<char>(keepBits))) {}

  // Loads, masks and stores the 64 bytes, and gives the masked bytes.
  LINESWEEP_UNJUSTIFY_TARGET void copyBytes(char* to, const char* from, __m256i& a,
                                            __m256i& b) const {
    const __m256i* in = reinterpret_cast<const __m256i*>(from);
    a = _mm256_and_si256(_mm256_loadu_si256(in), keep);
    b = _mm256_and_si256(_mm256_loadu_si256(in + 1), keep);
    __m256i* out = reinterpret_cast<__m256i*>(to);
    _mm256_storeu_si256(out, a);
    _mm256_storeu_si256(out + 1, b);
  }

  LINESWEEP_UNJUSTIFY_TARGET void copy(char* to, const char* from) const {
    __m256i a, b;
    copyBytes(to, from, a, b);
  }

  LINESWEEP_UNJUSTIFY_TARGET void copyMasks(char* to, const char* from, uint64_t& spaces,
                                            uint64_t& blanks) const {
    __m256i a, b;
    copyBytes(to, from, a, b);
    const __m256i space = _mm256_set1_epi8(' ');
    auto join = [](__m256i low, __m256i high) LINESWEEP_UNJUSTIFY_TARGET {
      return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(low))) |
             (static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32);
    };
    spaces = join(_mm256_cmpeq_epi8(a, space), _mm256_cmpeq_epi8(b, space));
    // Unsigned v <= 32 exactly when min(v, 32) == v.
    blanks = join(_mm256_cmpeq_epi8(_mm256_min_epu8(a, space), a),
                  _mm256_cmpeq_epi8(_mm256_min_epu8(b, space), b));
  }
};
#endif

// The spaces from from[at] on, within length, with bit 7 of each byte masked by keepBits.
inline size_t spacesFromMasked(const char* from, size_t at, size_t length, unsigned char keepBits) {
  size_t k = 0;
  while (at + k < length && (static_cast<unsigned char>(from[at + k]) & keepBits) == ' ') ++k;
  return k;
}

#if defined(__SSE2__)
// The rule of unjustifyInPlace in one pass from the reader's bytes into the writer's:
// every 64 bytes are copied whole, and after each run of spaces the 64 bytes from the
// run's end are copied again, a little further down, so the bytes between runs never
// move twice and no run costs more than a few steps.
template <typename Steps>
[[gnu::always_inline]] inline size_t unjustifyCopyWith(char* to, const char* from, size_t length,
                                                       unsigned char keepBits) {
  const Steps steps(keepBits);
  const __m128i spaces16 = _mm_set1_epi8(' ');
  size_t removed = 0;  // the bytes taken out so far: from[i] goes to to[i - removed]
  bool inIndent = true;
  for (size_t chunk = 0; chunk < length;) {
    uint64_t spaces, blanks;
    steps.copyMasks(to + chunk - removed, from + chunk, spaces, blanks);
    const size_t valid = length - chunk;
    const uint64_t inLine = valid < 64 ? (uint64_t{1} << valid) - 1 : ~uint64_t{0};
    spaces &= inLine;
    uint64_t pairs = spaces;
    if (inIndent) {
      // No pair starts inside the indentation or on its last byte.
      const size_t indent = static_cast<size_t>(std::countr_one(blanks | ~inLine));
      if (indent == 64) {
        chunk += 64;
        continue;
      }
      inIndent = false;
      pairs &= ~((uint64_t{1} << indent) - 1);
    }
    const uint64_t spaceAfter =
        valid > 64 && (static_cast<unsigned char>(from[chunk + 64]) & keepBits) == ' ';
    pairs &= (spaces >> 1) | (spaceAfter << 63);
    size_t next = chunk + 64;
    while (pairs != 0) {
      const size_t bit = static_cast<size_t>(std::countr_zero(pairs));
      const size_t run = chunk + bit;
      size_t k = static_cast<size_t>(std::countr_one(spaces >> bit));
      if (bit + k == 64) k += spacesFromMasked(from, chunk + 64, length, keepBits);
      // Never a space: the run starts after a non-space.
      const unsigned char before = static_cast<unsigned char>(from[run - 1]) & keepBits;
      const size_t kept = spacesKept(k, before);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + run - removed), spaces16);
      if (kept > 16) [[unlikely]]
        std::memset(to + run - removed, ' ', kept);
      removed += k - kept;
      const size_t after = run + k;
      steps.copy(to + after - removed, from + after);
      if (bit + k >= 64) {
        next = after;  // the next chunk starts past the run
        break;
      }
      pairs &= ~((uint64_t{1} << (bit + k)) - 1);
    }
    chunk = next;
  }
  return length - removed;
}
#endif

}  // namespace

#if LINESWEEP_UNJUSTIFY_WIDE
LINESWEEP_UNJUSTIFY_TARGET size_t unjustifyCopyWide(char* to, const char* from, size_t length,
                                                     bool clearHighBit) {
  return unjustifyCopyWith<WideSteps>(to, from, length, clearHighBit ? 0x7F : 0xFF);
}
#endif

size_t unjustifyCopy(char* to, const char* from, size_t length, bool clearHighBit) {
#if defined(__SSE2__)
#if LINESWEEP_UNJUSTIFY_WIDE
  static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  if (wide) return unjustifyCopyWide(to, from, length, clearHighBit);
#endif
  return unjustifyCopyWith<NarrowSteps>(to, from, length, clearHighBit ? 0x7F : 0xFF);
#else
  if (clearHighBit) {
    for (size_t i = 0; i < length; ++i) to[i] = static_cast<char>(from[i] & 0x7F);
  } else {
    std::memcpy(to, from, length);
  }
  return unjustifyInPlace(to, length);
#endif
}

void unjustify(std::string& line) {
  line.resize(unjustifyInPlace(line.data(), line.size()));
}

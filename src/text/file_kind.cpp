// The kind rules, each read in one pass over the sample: the control bytes and UTF-8
// together (most text is ASCII, skipped eight bytes a step), then, only for a sample
// with bytes of 128 or more that are not UTF-8, WordStar's marks.

#include "text/file_kind.h"

#include <cstdint>
#include <cstring>

#include "text/byte_scan.h"

namespace {

constexpr uint64_t Ones = 0x0101010101010101ULL;
constexpr uint64_t Highs = 0x8080808080808080ULL;

// Bytes 0-31 other than 9, 10, 12, 13 and 27.
constexpr bool isBinaryByte(unsigned char b) {
  return b < 32 && b != 9 && b != 10 && b != 12 && b != 13 && b != 27;
}

// The bytes of the well-formed sequence that lead begins (2 to 4), with the range its
// second byte must lie in; 0 for a byte that begins none.
struct SequenceRule {
  int length = 0;
  unsigned char low = 0x80, high = 0xBF;
};
constexpr SequenceRule sequenceFor(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};  // no overlong form
  if (lead == 0xED) return {3, 0x80, 0x9F};  // no surrogate
  if (lead >= 0xE1 && lead <= 0xEF) return {3};
  if (lead == 0xF0) return {4, 0x90, 0xBF};  // no overlong form
  if (lead >= 0xF1 && lead <= 0xF3) return {4};
  if (lead == 0xF4) return {4, 0x80, 0x8F};  // at most U+10FFFF
  return {};
}

struct ByteCounts {
  size_t binary = 0;     // bytes for which isBinaryByte holds
  bool high = false;     // a byte of 128 or more
  bool utf8Only = true;  // every byte of 128 or more lies in a well-formed sequence
};

// cutOff: the sample ends at the 1 MiB cut, where the file goes on; a sequence the cut
// breaks is taken as well-formed. At the end of a whole file or before its byte 26 a
// sequence left unfinished is broken.
ByteCounts countBytes(const unsigned char* data, size_t size, bool cutOff) {
  ByteCounts counts;
  size_t i = 0;
  while (i < size) {
    if (i + 8 <= size) {
      uint64_t word;
      std::memcpy(&word, data + i, 8);
      // A byte below 32 without bit 7 keeps bit 7 clear once 96 is added to it.
      const uint64_t low = ~(((word & ~Highs) + 0x60 * Ones) | word) & Highs;
      if ((word & Highs) == 0 && low == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char b = data[i];
    if (b < 0x80) {
      counts.binary += isBinaryByte(b);
      ++i;
      continue;
    }
    counts.high = true;
    const SequenceRule rule = sequenceFor(b);
    size_t n = 1;
    bool formed = rule.length > 0;
    for (; formed && n < static_cast<size_t>(rule.length) && i + n < size; ++n) {
      const unsigned char next = data[i + n];
      formed = n == 1 ? next >= rule.low && next <= rule.high : next >= 0x80 && next <= 0xBF;
    }
    if (n < static_cast<size_t>(rule.length) && !cutOff) formed = false;  // left unfinished
    if (!formed) {
      counts.utf8Only = false;
      --n;  // the byte that broke the sequence is looked at again on its own
      if (n == 0) n = 1;
    }
    i += n;
  }
  return counts;
}

// The low seven bits of a byte that WordStar marks as the last of a word.
bool isMarkedEnd(unsigned char low) {
  return (low >= 'a' && low <= 'z') || (low >= 'A' && low <= 'Z') || (low >= '0' && low <= '9') ||
         (low != 0 && std::strchr(".,;:!?'\")-", low) != nullptr);
}

constexpr bool isAsciiLetter(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

// Words are the runs of bytes between bytes 0-32 and 160.
constexpr bool separatesWords(unsigned char b) { return b <= 32 || b == 160; }

bool looksLikeWordStar(const unsigned char* data, size_t size) {
  for (const void* at = std::memchr(data, SoftCr, size); at != nullptr;) {
    const size_t i = static_cast<size_t>(static_cast<const unsigned char*>(at) - data);
    if (i + 1 < size && data[i + 1] == 10) return true;  // a soft return
    at = i + 1 < size ? std::memchr(data + i + 1, SoftCr, size - i - 1) : nullptr;
  }
  size_t marked = 0, highWords = 0;
  size_t i = 0;
  while (i < size) {
    // Only a word with a byte of 128 or more counts: find the next such byte, then its word.
    while (i < size && data[i] < 0x80) ++i;
    if (i == size) break;
    if (data[i] == 160) {
      ++i;
      continue;
    }
    size_t start = i;
    while (start > 0 && !separatesWords(data[start - 1])) --start;
    size_t end = i;
    while (end < size && !separatesWords(data[end])) ++end;
    size_t highs = 0;
    bool letter = false;
    for (size_t k = start; k < end; ++k) {
      highs += data[k] >= 0x80;
      letter = letter || isAsciiLetter(data[k]);
    }
    const unsigned char last = data[end - 1];
    ++highWords;
    if (highs == 1 && last >= 0x80 && isMarkedEnd(last & 0x7F) && letter) ++marked;
    i = end;
  }
  return marked >= 3 && 4 * marked >= 3 * highWords;
}

}  // namespace

FileKind readFileKind(std::string_view sample) {
  sample = sample.substr(0, KindSampleBytes);
  const size_t mark = sample.find('\x1a');
  const bool cutOff = sample.size() == KindSampleBytes && mark == std::string_view::npos;
  sample = sample.substr(0, mark);  // the data ends at the first 26
  const auto* data = reinterpret_cast<const unsigned char*>(sample.data());
  const size_t size = sample.size();
  if (size >= 2 && ((data[0] == 255 && data[1] == 254) || (data[0] == 254 && data[1] == 255)))
    return FileKind::Utf16;
  const ByteCounts counts = countBytes(data, size, cutOff);
  if (10 * counts.binary > size) return FileKind::Binary;
  if (byteOrderMarkBytes(sample) > 0 || (counts.high && counts.utf8Only)) return FileKind::Utf8;
  if (counts.high && looksLikeWordStar(data, size)) return FileKind::WordStar;
  return FileKind::Cp437;
}

std::string_view fileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::Utf16: return "UTF-16";
    case FileKind::Binary: return "binary";
    case FileKind::Utf8: return "UTF-8";
    case FileKind::WordStar: return "WordStar";
    case FileKind::Cp437: return "CP437";
  }
  return "CP437";
}

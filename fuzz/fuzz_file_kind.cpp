// A file's kind against a slow model of the rules written straight from them (each
// sequence decoded to its code point, each word cut out as a string), and the line-end
// survey at the level in use against the byte-by-byte form, the bytes split in two.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "level_note.h"
#include "text/file_kind.h"
#include "text/level_routines.h"
#include "text/line_survey.h"
#include "text/simd_level.h"

namespace {

// Whether bytes[at] begins a well-formed UTF-8 sequence, or (where the bytes end at the
// 1 MiB cut) one that the cut breaks where some ending of it would be; sets length to
// its bytes.
bool wellFormedAt(const std::string& bytes, size_t at, size_t& length, bool cutOff) {
  const unsigned char lead = static_cast<unsigned char>(bytes[at]);
  if ((lead & 0xE0) == 0xC0)
    length = 2;
  else if ((lead & 0xF0) == 0xE0)
    length = 3;
  else if ((lead & 0xF8) == 0xF0)
    length = 4;
  else
    return false;
  const size_t present = std::min(length, bytes.size() - at);
  if (present < length && !cutOff) return false;
  // Every continuation byte the sequence could end with, tried for the missing ones.
  for (unsigned fill = 0x80; fill <= 0xBF; ++fill) {
    uint32_t point = lead & (0xFF >> (length + 1));
    bool continuations = true;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char b = k < present ? static_cast<unsigned char>(bytes[at + k]) : fill;
      continuations = continuations && (b & 0xC0) == 0x80;
      point = (point << 6) | (b & 0x3F);
    }
    const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (continuations && point >= least && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF))
      return true;
    if (present == length) return false;  // nothing was missing: one try is all
  }
  return false;
}

bool modelUtf8(const std::string& s, bool cutOff) {
  if (s.rfind("\xEF\xBB\xBF", 0) == 0) return true;
  bool high = false;
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 128) {
      ++i;
      continue;
    }
    high = true;
    size_t length = 0;
    if (!wellFormedAt(s, i, length, cutOff)) return false;
    i += length;
  }
  return high;
}

bool modelWordStar(const std::string& s) {
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) == 141 && s[i + 1] == 10) return true;
  std::vector<std::string> words;
  std::string word;
  for (char c : s) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b <= 32 || b == 160) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  int marked = 0, withHigh = 0;
  for (const std::string& w : words) {
    int highs = 0;
    bool letter = false;
    for (char c : w) {
      const unsigned char b = static_cast<unsigned char>(c);
      if (b >= 128) ++highs;
      if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) letter = true;
    }
    if (highs == 0) continue;
    ++withHigh;
    const unsigned char last = static_cast<unsigned char>(w.back());
    const char low = static_cast<char>(last & 0x7F);
    const bool mark = (low >= 'a' && low <= 'z') || (low >= 'A' && low <= 'Z') ||
                      (low >= '0' && low <= '9') ||
                      std::string(".,;:!?'\")-").find(low) != std::string::npos;
    if (last >= 128 && highs == 1 && mark && letter) ++marked;
  }
  return marked >= 3 && marked * 4 >= withHigh * 3;
}

FileKind modelKind(std::string s) {
  if (s.size() > KindSampleBytes) s.resize(KindSampleBytes);
  const bool cutOff = s.size() == KindSampleBytes && s.find('\x1a') == std::string::npos;
  if (s.find('\x1a') != std::string::npos) s.resize(s.find('\x1a'));
  if (s.size() >= 2 && ((s[0] == '\xFF' && s[1] == '\xFE') || (s[0] == '\xFE' && s[1] == '\xFF')))
    return FileKind::Utf16;
  size_t controls = 0;
  for (char c : s) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 32 && b != 9 && b != 10 && b != 12 && b != 13 && b != 27) ++controls;
  }
  if (controls * 10 > s.size()) return FileKind::Binary;
  if (modelUtf8(s, cutOff)) return FileKind::Utf8;
  if (modelWordStar(s)) return FileKind::WordStar;
  return FileKind::Cp437;
}

}  // namespace

// The byte kernels' level comes from LINESWEEP_SIMD; it is told first (level_note.h).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tellLevels("fuzz_file_kind");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return -1;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const FileKind kind = readFileKind(bytes);
  if (kind != modelKind(bytes)) {
    std::fprintf(stderr, "kind %s, the model says %s\n", std::string(fileKindName(kind)).c_str(),
                 std::string(fileKindName(modelKind(bytes))).c_str());
    std::abort();
  }
  // The survey, in two pieces that each have room after them, against one byte-by-byte
  // pass.
  if (size == 0) return 0;
  const bool highBit = data[0] & 1;
  const size_t split = size > 1 ? data[1] % size : 0;
  LineEndSurvey wide, narrow;
  for (const std::string& piece : {bytes.substr(0, split), bytes.substr(split)}) {
    std::vector<char> block(piece.begin(), piece.end());
    block.resize(piece.size() + 64, '\r');
    levelRoutines().surveyLineEnds(block.data(), piece.size(), highBit, wide);
  }
  surveyLineEndsBytewise(bytes.data(), bytes.size(), highBit, narrow);
  const LineEndCounts a = wide.counts(), b = narrow.counts();
  if (!(a == b)) {
    std::fprintf(stderr, "survey {%lld %lld %lld}, byte by byte {%lld %lld %lld}\n",
                 static_cast<long long>(a.crlf), static_cast<long long>(a.cr),
                 static_cast<long long>(a.lf), static_cast<long long>(b.crlf),
                 static_cast<long long>(b.cr), static_cast<long long>(b.lf));
    std::abort();
  }
  return 0;
}

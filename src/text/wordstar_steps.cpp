#include "text/wordstar_steps.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Bytes that vanish or become spaces: what may stand after a soft hyphen that ends a
// line (bit 7 cleared).
bool endsNothing(unsigned char b) { return b == ' ' || b == 15 || b == 8 || isPrintCode(b); }

// True when every byte of bytes[from, length) vanishes or becomes a space (bit 7
// cleared): a soft hyphen before them ends its line.
bool onlyNothingFrom(const char* bytes, size_t from, size_t length) {
  for (; from < length; ++from)
    if (!endsNothing(static_cast<unsigned char>(bytes[from]) & 0x7F)) return false;
  return true;
}

// The reading of a line that holds a 27, which may begin an extended character: in
// place, one step after another.
WordStarText readExtended(char* bytes, size_t length) {
  WordStarText text;
  text.bitsCleared = true;
  size_t count = 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == 27 && i + 2 < length && bytes[i + 2] == 28) {
      bytes[count++] = bytes[i + 1];
      i += 2;
    } else {
      bytes[count++] = static_cast<char>(b & 0x7F);
    }
  }
  // (An extended character's byte is 128 or more here, or it is read as the byte it is.)
  size_t endHyphen = count;
  for (size_t i = count; i-- > 0;) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == 30 || b == 31) endHyphen = i;
    if (!endsNothing(b)) break;
  }
  size_t out = 0;
  bool overprint = false;
  for (size_t i = 0; i < count; ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 32) {
      if (isPrintCode(b)) continue;
      if (b == 15) {
        b = ' ';
      } else if (b == 30 || b == 31) {
        if (i != endHyphen) continue;
        b = '-';
        text.softHyphen = true;
      } else if (b == 8) {
        overprint = out > 0;
        continue;
      }
    }
    if (overprint) {
      overprint = false;
      if (b != '_' || bytes[out - 1] == '_') bytes[out - 1] = static_cast<char>(b);
      continue;
    }
    bytes[out++] = static_cast<char>(b);
  }
  text.length = out;
  return text;
}

}  // namespace

WordStarText readWordStarText(char* to, const char* from, size_t length, bool escapes) {
  // Eight bytes a step while no control byte comes (a seven-bit byte is below 32 when
  // bits 5 and 6 are both clear); the steps clear bit 7 as they copy the line.
  WordStarText text;
  size_t out = 0;
  size_t i = 0;
  bool overprint = false;
  while (i < length) {
    if (!overprint) {
      if (i + 8 <= length) {
        uint64_t word;
        std::memcpy(&word, from + i, 8);
        std::memcpy(to + out, &word, 8);
        const uint64_t kept = word & 0x7F7F7F7F7F7F7F7FULL;
        const uint64_t controls = ~(kept | (kept << 1)) & 0x4040404040404040ULL;
        const size_t plain =
            controls == 0 ? 8 : static_cast<size_t>(std::countr_zero(controls) >> 3);
        out += plain;
        i += plain;
        if (plain == 8) continue;
      } else if ((static_cast<unsigned char>(from[i]) & 0x7F) >= 32) {
        to[out++] = from[i++];
        continue;
      }
    }
    // A control byte, or the byte after an overprint.
    unsigned char b = static_cast<unsigned char>(from[i++]);
    const unsigned char kept = b & 0x7F;
    if (kept < 32) {
      if (b == 27) {  // perhaps an extended character: the reading one step at a time
        if (!escapes) return WordStarText{0, false, false, true};
        std::memcpy(to, from, length);
        return readExtended(to, length);
      }
      if (isPrintCode(kept)) continue;
      if (kept == 15) {
        b = ' ';
      } else if (kept == 30 || kept == 31) {
        if (!onlyNothingFrom(from, i, length)) continue;
        b = '-';
        text.softHyphen = true;
      } else if (kept == 8) {
        overprint = out > 0;
        continue;
      }
    }
    if (overprint) {
      overprint = false;
      // The letter under an underscore, else the later byte.
      if ((b & 0x7F) != '_' || (static_cast<unsigned char>(to[out - 1]) & 0x7F) == '_')
        to[out - 1] = static_cast<char>(b);
      continue;
    }
    to[out++] = static_cast<char>(b);
  }
  text.length = out;
  return text;
}

void finishParagraph(LineSteps& steps) {
  Paragraph& paragraph = steps.paragraph;
  if (!paragraph.open) return;
  if (paragraph.hasText || !steps.settings.limitBlankLines || passesBlankLimiter(steps.state, 0))
    steps.endLine();
  paragraph = Paragraph{};
}

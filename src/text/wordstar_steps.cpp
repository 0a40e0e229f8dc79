#include "text/wordstar_steps.h"

namespace {

// Bytes that vanish or become spaces: what may stand after a soft hyphen that ends a line.
bool endsNothing(unsigned char b) { return b == ' ' || b == 15 || b == 8 || isPrintCode(b); }

}  // namespace

WordStarText readWordStarText(char* bytes, size_t length) {
  // The extended characters and bit 7.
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
  // The soft hyphen that ends the line, if one does.
  size_t endHyphen = count;
  for (size_t i = count; i-- > 0;) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == 30 || b == 31) endHyphen = i;
    if (!endsNothing(b)) break;
  }
  // Print codes, binding spaces, soft hyphens and overprint.
  WordStarText text;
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
      // The letter under an underscore, else the later byte.
      if (b != '_' || bytes[out - 1] == '_') bytes[out - 1] = static_cast<char>(b);
      continue;
    }
    bytes[out++] = static_cast<char>(b);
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

#include "platform/cp437_glyphs.h"

#include <algorithm>
#include <array>
#include <utility>

#include "codepage/utf8_form.h"

namespace {

// One look-alike per code; the box pieces become + - |, the shades #.
constexpr char AsciiLookalikes[257] =
    " oo****.#o#mfdd*><|!PS_|^v><L-^v !\"#$%&'()*+,-./0123456789:;<=>?"  // 0-63
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~^"  // 64-127
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--11!<>###|++++++|+++++"   // 128-191
    "++++-++++++++-+++++++++++++#####aBGpSsutFOOd8fen=+><||/~o..vn2# ";  // 192-255

// Glyph -> code for the upper half, sorted by glyph for a binary search.
std::array<std::pair<char32_t, uint8_t>, 128> buildUpperHalfIndex() {
  std::array<std::pair<char32_t, uint8_t>, 128> index{};
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int code = 128; code < 256; ++code) {
    index[code - 128] = {Cp437Glyphs[code], static_cast<uint8_t>(code)};
  }
  std::sort(index.begin(), index.end());
  return index;
}

const std::array<std::pair<char32_t, uint8_t>, 128>& upperHalfIndex() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid.
  static const auto index = buildUpperHalfIndex();
  return index;
}

std::optional<uint8_t> upperHalfCode(char32_t glyph) {
  const auto& index = upperHalfIndex();
  // Pairs compare by glyph, then code. Code 0 is below every stored code, so the search cannot
  // step past the entry wanted.
  auto found = std::lower_bound(index.begin(), index.end(), std::pair<char32_t, uint8_t>{glyph, 0});
  // The search stops at the first glyph not smaller, which may be another one: 0x00C0 is absent
  // and lands on 0x00C4, so equality has to be checked.
  if (found == index.end() || found->first != glyph) return std::nullopt;
  return found->second;
}

}  // namespace

std::optional<uint8_t> unicodeToCp437(char32_t glyph) {
  if (glyph < 128) {
    if (glyph >= 32 && glyph < 127) return static_cast<uint8_t>(glyph);
    if (glyph == 0) return 0;
    return std::nullopt;  // the C0 controls and DEL are no glyphs of the code page
  }
  if (auto code = upperHalfCode(glyph)) return code;
  // Codes 1-31 are outside the sorted index and are few enough to scan; 0x2665 gives 3.
  for (int code = 1; code < 32; ++code) {
    if (Cp437Glyphs[code] == glyph) return static_cast<uint8_t>(code);
  }
  if (glyph == Cp437Glyphs[127]) return 127;
  return std::nullopt;
}

std::optional<uint8_t> inputByteFor(char32_t typed) {
  // Control keys pass through here, so Enter stays 13, whereas unicodeToCp437 refuses them as
  // glyphs.
  if (typed < 128) return static_cast<uint8_t>(typed);
  return upperHalfCode(typed);
}

void appendUtf8(std::string& out, char32_t glyph) {
  const Utf8Form form = utf8Form(glyph == 0 ? U' ' : glyph);
  out.append(form.bytes, form.size);
}

// Single, double and mixed lines share one letter, as the alternate set has a single style: 218
// and 201 both give 'l'. The half blocks 220-223 fall to the default.
char lineDrawingFor(uint8_t code) {
  // A table: each glyph's codes on one line.
  // clang-format off
  switch (code) {
    case 218: case 201: case 213: case 214: return 'l';  // top-left corners
    case 191: case 187: case 184: case 183: return 'k';  // top-right
    case 192: case 200: case 212: case 211: return 'm';  // bottom-left
    case 217: case 188: case 190: case 189: return 'j';  // bottom-right
    case 196: case 205: return 'q';                      // horizontal
    case 179: case 186: return 'x';                      // vertical
    case 195: case 198: case 199: case 204: return 't';  // tee pointing right
    case 180: case 181: case 182: case 185: return 'u';  // tee pointing left
    case 193: case 207: case 208: case 202: return 'v';  // tee pointing up
    case 194: case 209: case 210: case 203: return 'w';  // tee pointing down
    case 197: case 216: case 215: case 206: return 'n';  // cross
    case 176: case 177: case 178: return 'a';            // shades
    case 219: return '0';                                // full block
    case 248: return 'f';                                // degree
    case 241: return 'g';                                // plus/minus
    case 243: return 'y';                                // less or equal
    case 242: return 'z';                                // greater or equal
    case 227: return '{';                                // pi
    case 156: return '}';                                // pound sign
    case 7: case 249: case 250: case 254: return '~';    // bullets
    case 4: return '`';                                  // diamond
    case 16: case 26: return '+';                        // right arrow
    case 17: case 27: return ',';                        // left arrow
    case 24: case 30: return '-';                        // up arrow
    case 25: case 31: return '.';                        // down arrow
    default: return 0;
  }
  // clang-format on
}

char asciiLookalike(uint8_t code) { return AsciiLookalikes[code]; }

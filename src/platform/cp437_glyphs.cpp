/*
 * Translates between code page 437 bytes and what a Unicode or plain terminal can show or send.
 * One table, indexed by code, drives both directions: output reads it directly, while the reverse
 * look-ups for codes 128-255 search a sorted index built from it on first use. Drawn glyphs and
 * typed characters take different reverse paths, because a control code may be a picture on screen
 * but a command from the keyboard. The fallbacks for terminals without Unicode rest on tables of
 * their own, so a changed glyph does not carry over to them.
 */
#include "platform/cp437_glyphs.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The position is the code, so entries cannot be moved: 0x00E9 stands third in the row 128-135 and
// is therefore code 130. Glyphs of the upper half must stay distinct, or the reverse search would
// give just the lowest code of a repeated one.
constexpr std::array<char32_t, 256> Cp437Glyphs = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0-7
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8-15
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16-23
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24-31
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 32-39
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 40-47
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 48-55
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 56-63
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 64-71
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 72-79
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 80-87
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 88-95
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 96-103
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 104-111
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 112-119
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 120-127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128-135
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136-143
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144-151
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152-159
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160-167
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168-175
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176-183
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184-191
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192-199
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200-207
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208-215
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216-223
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224-231
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232-239
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240-247
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248-255
};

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

// A uint8_t cannot exceed the table's last index, so no range check is needed.
char32_t cp437ToUnicode(uint8_t code) { return Cp437Glyphs[code]; }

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
  // Without this, code 0 would put a NUL byte into the text and cut it short for C string
  // functions.
  if (glyph == 0) glyph = U' ';
  if (glyph < 0x80) {
    out += static_cast<char>(glyph);
  } else if (glyph < 0x800) {
    // The lead byte takes the bits above the low six: 0x00E9 becomes C3 A9.
    out += static_cast<char>(0xC0 | (glyph >> 6));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  } else if (glyph < 0x10000) {
    // Box pieces take this branch: 0x2554 becomes E2 95 94.
    out += static_cast<char>(0xE0 | (glyph >> 12));
    out += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  } else {
    // No glyph of the table is this large; the branch serves other characters a caller passes.
    out += static_cast<char>(0xF0 | (glyph >> 18));
    out += static_cast<char>(0x80 | ((glyph >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  }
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

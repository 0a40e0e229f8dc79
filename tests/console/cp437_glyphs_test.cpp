/*
 * Tests the conversions between code page 437 bytes and Unicode, UTF-8, typed characters,
 * line-drawing letters and plain ASCII. Two loops run over all 256 codes; the rest are tables of
 * chosen cases. Looking up a glyph and taking a typed character are tested apart because they
 * differ for control codes: the heart maps back to code 3, yet typing it gives no byte, while
 * typing U+0003 gives 3.
 */
#include "platform/cp437_glyphs.h"

#include <gtest/gtest.h>

#include <set>

TEST(Cp437Glyphs, EveryCodeHasItsOwnGlyphAndMapsBack) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    char32_t glyph = cp437ToUnicode(static_cast<uint8_t>(code));
    // The second member is false when the glyph was seen before. Two codes sharing a glyph could
    // not both map back on the next line.
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code << " shares its glyph";
    EXPECT_EQ(unicodeToCp437(glyph), std::optional<uint8_t>(code)) << "code " << code;
  }
}

TEST(Cp437Glyphs, KnownGlyphs) {
  struct Case {
    int code;
    char32_t glyph;
  } cases[] = {
      {1, U'☺'},   {3, U'♥'},   {26, U'→'},  {32, U' '},       {65, U'A'},
      {127, U'⌂'}, {130, U'é'}, {138, U'è'}, {186, U'║'},      {187, U'╗'},
      {188, U'╝'}, {200, U'╚'}, {201, U'╔'}, {205, U'═'},      {176, U'░'},
      {219, U'█'}, {225, U'ß'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437ToUnicode(static_cast<uint8_t>(c.code)), c.glyph) << "code " << c.code;
  }
}

TEST(Cp437Glyphs, GlyphsOutsideTheCodePageHaveNoCode) {
  // Tab and 0x7F are characters but not glyphs of the page: code 127 shows as the house, so U+007F
  // has no code.
  for (char32_t glyph : {U'€', U'ő', U'\t', U'\x7f', U'\U0001F600'}) {
    EXPECT_FALSE(unicodeToCp437(glyph).has_value()) << static_cast<uint32_t>(glyph);
  }
}

TEST(Cp437Glyphs, TypedCharacters) {
  struct Case {
    char32_t typed;
    std::optional<uint8_t> byte;
  } cases[] = {
      {U'a', 97},
      {U'~', 126},
      {U'\x03', 3},
      {U'\x1b', 27},
      {U'é', 130},
      {U'Ç', 128},
      {U'ß', 225},
      {U'\u00A0', 255},
      {U'€', std::nullopt},
      // The glyphs of control codes are not typed as those codes (a pasted heart is
      // no Ctrl-C, a pasted house no Ctrl-Backspace).
      {U'♥', std::nullopt},
      {U'⌂', std::nullopt},
  };
  for (const Case& c : cases) {
    // An expected nullopt matches only an empty result, so a byte of 0 would fail.
    EXPECT_EQ(inputByteFor(c.typed), c.byte) << static_cast<uint32_t>(c.typed);
  }
}

TEST(Cp437Glyphs, Utf8Encoding) {
  struct Case {
    char32_t glyph;
    std::string utf8;
  } cases[] = {
      {U'A', "A"},  {U'é', "\xC3\xA9"}, {U'╔', "\xE2\x95\x94"}, {U'\U0001F600', "\xF0\x9F\x98\x80"},
      {U'\0', " "},  // code 0 shows as a blank, never as a NUL byte
  };
  for (const Case& c : cases) {
    std::string out;
    appendUtf8(out, c.glyph);
    EXPECT_EQ(out, c.utf8);
  }
}

TEST(Cp437Glyphs, FallbacksForTerminalsWithoutUnicode) {
  struct Case {
    int code;
    // A letter of the VT100 line-drawing set, or 0 where the code has none. That set has single
    // lines only, so 205 and 196 both give q.
    char drawing;
    char ascii;
  } cases[] = {
      {201, 'l', '+'}, {187, 'k', '+'}, {200, 'm', '+'}, {188, 'j', '+'}, {205, 'q', '-'},
      {186, 'x', '|'}, {196, 'q', '-'}, {179, 'x', '|'}, {206, 'n', '+'}, {177, 'a', '#'},
      {65, 0, 'A'},    {130, 0, 'e'},   {0, 0, ' '},     {32, 0, ' '},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lineDrawingFor(static_cast<uint8_t>(c.code)), c.drawing) << "code " << c.code;
    EXPECT_EQ(asciiLookalike(static_cast<uint8_t>(c.code)), c.ascii) << "code " << c.code;
  }
  // Covers the codes missing from the table; the bounds admit 32 to 126, which keeps control bytes
  // and DEL out.
  for (int code = 0; code < 256; ++code) {
    char ascii = asciiLookalike(static_cast<uint8_t>(code));
    EXPECT_TRUE(ascii >= 32 && ascii < 127) << "code " << code << " has no printable look-alike";
  }
}

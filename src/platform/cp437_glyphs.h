#pragma once
// The glyphs of code page 437 as the screens use them: the reverse map for keyboard
// input, the UTF-8 of a screen's cell, and the plain look-alikes used where the locale
// cannot show Unicode. The table itself is codepage/cp437.h (cp437ToUnicode; code 0,
// U+0000, is shown as a blank).

#include <cstdint>
#include <optional>
#include <string>

#include "codepage/cp437.h"

// The code page 437 code whose glyph is `glyph`, or nothing when it has none.
std::optional<uint8_t> unicodeToCp437(char32_t glyph);

// The byte a typed character arrives as: ASCII as itself, other characters as the
// code of the upper half (128-255) that shows them, nothing when there is none.
// The glyphs of the control codes are not mapped back, so that pasting a heart
// does not act as Ctrl-C.
std::optional<uint8_t> inputByteFor(char32_t typed);

// Appends the UTF-8 form of `glyph` to `out`; code 0 is written as a blank.
void appendUtf8(std::string& out, char32_t glyph);

// Where the terminal cannot show Unicode: the line-drawing character of the
// terminal's alternate set (the VT100 letter: 'l' top-left, 'q' horizontal, ...)
// that stands in for `code`, or 0 when the code is no line or block character.
char lineDrawingFor(uint8_t code);

// A printable ASCII look-alike for `code` ('e' for 130, '+' for a corner, '?' when
// nothing is near).
char asciiLookalike(uint8_t code);

#pragma once
// The cursor's shape on the terminal (DECSCUSR), as the PC shows it: blinking.

#include <string>

// DECSCUSR shapes: 1 a blinking block, 3 a blinking underline, 0 the user's own.
constexpr int BlinkingBlock = 1;
constexpr int BlinkingUnderline = 3;

// The shape for a cursor whose scan lines start at `startLine` (0-7): from the top
// half a block, from the lower half an underline.
int cursorShapeFor(int startLine);

// The sequence that sets `shape`: the terminal's own `Ss` string (nullptr when its
// entry has none) filled in, else the standard one.
std::string cursorShapeSequence(int shape, const char* setShape);

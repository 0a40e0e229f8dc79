/*
 * Picks a blinking cursor shape and builds its escape sequence, preferring the terminal's own
 * string.
 */
#include "platform/terminal_cursor.h"

#include <curses.h>
#include <term.h>

int cursorShapeFor(int startLine) { return startLine < 4 ? BlinkingBlock : BlinkingUnderline; }

std::string cursorShapeSequence(int shape, const char* setShape) {
  // terminfo lookups return -1 for a name that is no string capability.
  if (setShape != nullptr && setShape != reinterpret_cast<const char*>(-1)) {
    const char* filled = tiparm(setShape, shape);
    if (filled != nullptr && *filled != '\0') return filled;
  }
  return "\x1b[" + std::to_string(shape) + " q";
}

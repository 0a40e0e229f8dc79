#pragma once
// The bulk path of the conversion loop: every ordinary whole line of a block in one
// sweep, at the level of the byte kernels in use.

#include <cstddef>
#include <string_view>

#include "text/line_steps.h"
#include "text/loop_progress.h"

// Converts the whole lines at the front of bytes that hold nothing for the careful
// path (no NUL or 26, with the high bit cleared no 138, without Unix lines no LF but the
// one after a CR, none near the length limit), each line's end and the byte after it
// inside bytes. Returns the bytes taken; 0 when the next line must go the careful way.
// Counts and shows the lines as convertLines.
size_t convertBulk(std::string_view bytes, LineSteps& steps, LoopProgress& progress);

// One line of the careful path, as read, through the trim and the steps.
void convertCarefulLine(LineSteps& steps, const char* line, size_t length);

// The same with the WordStar reading and the paragraphs (LevelRoutines::wordStarLine).
void convertCarefulWordStarLine(LineSteps& steps, LineSteps& textSteps, char* line, size_t length,
                                bool soft);

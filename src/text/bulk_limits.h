#pragma once
// How far the bulk path may run past a line, and the longest line it takes.

#include <cstddef>

#include "text/line_format.h"

// Bytes of room after the data in the reader's block and after each line built in the
// writer's block: the bulk path copies 32 bytes a step and looks at 64 at a time, and so
// may run past a line's end.
constexpr size_t BlockSlack = 64;

// Lines this long or longer go the careful way, which checks the length limit.
constexpr size_t BulkLineLimit = MaxLineLength - 64;

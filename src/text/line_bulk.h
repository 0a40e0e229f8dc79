#pragma once
// The bulk path of the conversion loop: every ordinary whole line of a block in one
// sweep, at the level of the byte kernels in use.

#include <cstddef>
#include <string_view>

#include "text/line_loop.h"
#include "text/line_writer.h"
#include "text/run_settings.h"

// Converts the whole lines at the front of bytes that hold nothing for the careful
// path (no NUL, 26 or 138, no LF but the one after a CR, none near the length limit),
// each line's CR and the byte after it inside bytes. Returns the bytes taken; 0 when
// the next line must go the careful way. Counts and shows the lines as convertLines.
size_t convertBulk(std::string_view bytes, LineWriter& writer, const LoopSettings& settings,
                   PipelineState& state, LoopProgress& progress);

#pragma once
// The per-line conversion loop, from a LineReader to a LineWriter.

#include <cstdint>

#include "text/input_counts.h"
#include "text/line_format.h"
#include "text/line_reader.h"
#include "text/line_writer.h"
#include "text/progress_hook.h"
#include "text/run_settings.h"

// Reads every line of reader, passes it through the steps that settings switch on,
// writes it or drops it, and shows the count through progress after every line.
// Updates state's counters and blank-line history. Throws FileError
// "Illegal function call" when a line would pass MaxLineLength bytes (the lines
// before it are written), "Out of string space" (converting the reader's file) when
// memory runs out, and whatever the reader or writer throws. Returns what it counted
// of the input besides the lines; once the data ended at a byte 26 the rest of the
// file is read for that count.
InputCounts convertLines(LineReader& reader, LineWriter& writer, const RunSettings& settings,
                         PipelineState& state, ProgressHook progress);

#pragma once
// The conversion of a report (/N): a file converted into nothing, for the figures its
// report line gives of what a run would write.

#include <string>

#include "platform/file_io.h"
#include "run/dry_run_report.h"
#include "run/kind_sample.h"
#include "text/run_settings.h"

// Converts the open `input` (owned from here, and closed) as `reading` says into a sink
// that keeps nothing, named `outputName`, and fills line's line ends, lines written,
// bytes read and written, and notes. The blank-line history of `state` goes on; its
// counters start again. Throws FileError as the conversion does.
void convertForReport(FileHandle input, FileReading& reading, const std::string& outputName,
                      PipelineState& state, ReportLine& line);

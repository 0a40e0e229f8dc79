#pragma once
// One function converts every job, whatever source it came from: the per-file screen,
// the overwrite question, open, convert, settle, and what the run is told of it.

#include "run/file_job.h"
#include "run/run_state.h"
#include "toolkit/toolkit.h"

// Converts `job` under the run's settings, with its own screen and counters, and asks
// before an existing output is replaced. An output this run has already written is
// never replaced or asked about: the job is then a bad file naming both inputs. One of
// the program's own outputs that the job's source handed over among its files is passed
// over (told with /V; see passesOver). With /N the job's report line tells what a run
// would do, "File already open" for an output that is the input itself. In a run of
// several files (run.severalFiles) a file that fails on its input side or for its
// output's own name fails alone: its line is added to run.told (and a notice shown
// where run.showsNotices), run.fileFailed set, its output left as it was. Leaves the
// pair open. Throws FileError for an error of the output folder (a full disk), which
// ends the run, and for any file error in a run of one file.
void convertJob(Toolkit& tk, RunState& run, const FileJob& job);

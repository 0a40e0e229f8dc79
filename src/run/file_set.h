#pragma once
// The walk over the files that match one name or pattern: the per-file screen, the
// overwrite question and the conversion of each file.

#include "run/run_state.h"
#include "toolkit/toolkit.h"

// Why a file set ended: nothing matched FileSpec (the "UNABLE TO LOCATE" popup was
// shown, FileSpec and OutputName emptied), or the search found no further file.
enum class FileSetEnd { NothingMatched, NoMoreFiles };

// Converts every file that matches FileSpec, one after the other, each with its own
// screen and counters; asks before an existing output is replaced. In a run of
// several files (run.severalFiles, set here when the pattern matches more than one), a
// file that fails on its input side (unreadable, not a regular file, its own output,
// a line too long) fails alone: its line is added to run.told (and a notice shown where
// run.showsNotices), run.fileFailed set, its output left as it was, and the walk goes
// on. Leaves the last pair open. Throws
// FileError for an error of the output side (a full disk), which ends the run, and
// for any file error in a run of one file.
FileSetEnd convertFileSet(Toolkit& tk, RunState& run);

// The same for one existing file named by a path taken as written (a word the shell
// gave): FileSpec is the path, FoundName its last part, and the output is named from
// that in the current directory.
void convertNamedFile(Toolkit& tk, RunState& run, const std::string& path);

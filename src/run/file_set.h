#pragma once
// The walk over the files that match one name or pattern: the per-file screen, the
// overwrite question and the conversion of each file.

#include "run/run_state.h"
#include "toolkit/toolkit.h"

// Why a file set ended: nothing matched FileSpec (the "UNABLE TO LOCATE" popup was
// shown, FileSpec and OutputName emptied), or the search found no further file.
enum class FileSetEnd { NothingMatched, NoMoreFiles };

// Converts every file that matches FileSpec, one after the other, each with its own
// screen and counters; asks before an existing output is replaced. Leaves the last
// pair open and the last search result in tk.LastKey. Throws FileError.
FileSetEnd convertFileSet(Toolkit& tk, RunState& run);

#pragma once
// The sources of files: the walk over the files that match one name or pattern, and
// a path as written. Each yields its files as jobs, in order, to convertJob.

#include <string>

#include "run/run_state.h"
#include "toolkit/toolkit.h"

// Why a file set ended: nothing matched FileSpec (the "UNABLE TO LOCATE" popup was
// shown, FileSpec and OutputName emptied), or the search found no further file.
enum class FileSetEnd { NothingMatched, NoMoreFiles };

// Converts every file that matches FileSpec (a DOS name or pattern), one after the
// other (see convertJob); a pattern that matches more than one sets run.severalFiles.
// Throws as convertJob does.
FileSetEnd convertFileSet(Toolkit& tk, RunState& run);

// How a path as written ended.
enum class PathEnd { Converted, Refused };

// Converts the file at a path as written (a word the shell gave): FileSpec is the
// path, and the output is named from the file's own name. A path that names no
// regular file is refused with one line for standard error ("linesweep: src/h: a
// folder, skipped", "linesweep: no file matches /home/alex/X.TXT"), FileSpec and
// OutputName emptied.
PathEnd convertPath(Toolkit& tk, RunState& run, const std::string& path);

// The input names of the search's matches of FileSpec after the one under way, for
// a run that ends before them.
std::vector<std::string> matchesLeft(const RunState& run);

#pragma once
// The source of files of /S: a name or pattern searched in its folder and then in each
// folder below it, in name order, a folder's files before its subfolders. Hidden
// folders (a name beginning with ".") and symbolic links to folders are not entered,
// nor the folder the outputs go to.

#include <cstddef>

#include "run/run_state.h"
#include "toolkit/toolkit.h"

// Converts every file that matches FileSpec's name part (a DOS name or pattern) in
// FileSpec's folder and every folder below it, each as a job (see convertJob); the run
// is one of several files. A folder below that cannot be listed gets its line for
// standard error and fails as a bad file does. Returns the number of files found (0:
// nothing matched, the popup is the caller's). Throws as convertJob does.
std::size_t walkFolderTree(Toolkit& tk, RunState& run);

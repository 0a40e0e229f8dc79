#pragma once
// The closing summary: the last screen of every run, left on the terminal when the
// program has ended.

#include <cstdint>
#include <string>

#include "toolkit/toolkit.h"

struct RunState;

// One sign place ("-" for negative values, a blank otherwise) and the decimal digits:
// 0 gives " 0", 1234 " 1234", -5 "-5".
std::string numberText(int64_t value);

// The reverse-video line on row 12: name, version and where the manual is, exactly
// 73 characters.
std::string contactLine();

// Reads the sizes of the open pair (the output flushed first), closes all files, draws
// the summary, puts the cursor on row 16 and hands the screen to the console to keep.
// Returns the exit code, 0. Throws FileError when the last flush of the output fails.
int showClosingSummary(Toolkit& tk, RunState& run);

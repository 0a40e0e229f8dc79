#pragma once
// The closing summary: the last screen of every run, left on the terminal when the
// program has ended.

#include <cstdint>
#include <string>

#include "toolkit/toolkit.h"

// What the closing summary shows, gathered by run control once every file is closed.
struct SummaryFigures {
  std::string FileSpec;      // the run's name or pattern; empty or only blanks: "NO FILE"
  std::string OutputName;    // the output of the last file found; empty or only blanks:
                             // "NO FILE", and no sizes are shown
  int64_t linesRead = 0;     // lines read from the last file found
  int64_t linesWritten = 0;  // of those, the lines written (the rest were dropped)
  int64_t InputBytes = 0;    // sizes of the last pair opened
  int64_t OutputBytes = 0;
};

// One sign place ("-" for negative values, a blank otherwise) and the decimal digits:
// 0 gives " 0", 1234 " 1234", -5 "-5".
std::string numberText(int64_t value);

// The reverse-video line on row 12: name, version and where the manual is, 73
// characters of text.
std::string contactLine();

// Draws the summary of the figures, puts the cursor on row 16 and hands the screen to
// the console to keep. Returns the exit code, 0.
int showClosingSummary(Toolkit& tk, const SummaryFigures& figures);

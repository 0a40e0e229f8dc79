#pragma once
// The one-word command line: a file name or pattern with switches attached
// (REPORT.TXT/E/H).

#include <string>
#include <string_view>
#include <vector>

#include "text/run_settings.h"

// The command tail: the arguments joined by single blanks, so that
// `linesweep 'A B.TXT/L'` and `linesweep A B.TXT/L` read the same.
std::string joinCommandTail(const std::vector<std::string>& arguments);

// Sets FileSpec and the four switch flags from the command tail: leading spaces
// skipped, letters upper-cased, everything up to and including the first blank
// dropped, blanks trimmed from both ends, FileSpec taken up to the first "/", and
// /E, /H, /J, /L looked for anywhere. Other settings are left alone.
void parseCommandLine(std::string_view argumentText, RunSettings& settings);

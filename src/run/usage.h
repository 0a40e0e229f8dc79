#pragma once
// The two texts printed without touching the screen: `linesweep --help` and
// `linesweep --version`.

#include <string>

// A short usage summary, ending in a newline.
std::string helpText();

// "linesweep 1.0.0" and a newline.
std::string versionText();

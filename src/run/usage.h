#pragma once
// The two texts printed without touching the screen: `linesweep --help` and
// `linesweep --version`.

#include <string>

// A short usage summary, ending in a newline.
std::string helpText();

// "linesweep 1.0.0 (byte kernels: avx2)" and a newline: the version and the level of
// the byte kernels in use (LINESWEEP_SIMD may ask for a lower one).
std::string versionText();

#pragma once
// What the command line asks of run control itself, beside the engine's settings:
// none of it is on the options form, so a dialogue run keeps it.

#include <string>

struct RunOptions {
  bool keepDate = false;   // /K: each output gets its input's modification time
  bool verbose = false;    // /V: one line per file on standard error after the run
  bool quiet = false;      // /Q: headless, the final screen is not written out
  bool autoKind = false;   // /A: each file read as its own kind decides
  bool dryRun = false;     // /N: a report of what a run would do; nothing is written
  bool recursive = false;  // /S: each name searched in its folder and every folder below
  std::string outputDir;   // --output-dir: the folder of every output; empty: as before
};

#pragma once
// What the command line asks of run control itself, beside the engine's settings:
// none of it is on the options form, so a dialogue run keeps it.

struct RunOptions {
  bool keepDate = false;  // /K: each output gets its input's modification time
  bool verbose = false;   // /V: one line per file on standard error after the run
  bool quiet = false;     // /Q: headless, the final screen is not written out
  bool autoKind = false;  // /A: each file's kind, read from its bytes, decides its reading
  bool dryRun = false;    // /N: a report line per file, nothing created, replaced or asked
};

#pragma once
// The one error that ends a run: a failed open, read or write, a line too long, or
// the output being the input. It carries what the user is told. The file services
// make it from the system's errors, the engine for its own (a line too long, a full
// disk), and run control tells it.

#include <string>
#include <string_view>

struct FileError {
  std::string failure;     // the program's name for it: "Disk full", "File not found", ...
  std::string action;      // "opening", "creating", "reading", "writing", ...
  std::string fileName;    // the name as the user gave or saw it
  std::string systemText;  // the system's own words (strerror), may be empty

  // "linesweep: Disk full: writing REPORT.TX@ (No space left on device)"
  std::string message() const;
};

// The text with its control bytes (0-31, 127 and 128-159) shown as \ooo octal
// escapes, so that a name written to the terminal cannot drive it.
std::string shownEscaped(std::string_view text);

#pragma once
// The one error that ends a run: a failed open, read or write, a line too long, or
// the output being the input. It carries what the user is told. The file services
// make it from the system's errors, the engine for its own (a line too long, a full
// disk), and run control tells it.

#include <string>
#include <string_view>

// What a file error is known to concern, where the service that met it can tell: a
// run of several files lets a file fail alone for its input or its output's own
// name, while an error of the output folder meets every later file too.
enum class ErrorConcerns {
  NotKnown,    // the caller tells by what it was doing
  Input,       // the input itself (the output name means it: "File already open")
  OutputName,  // the output's name alone: a folder, a file this user may not replace,
               // a name too long
};

struct FileError {
  std::string failure;     // the program's name for it: "Disk full", "File not found", ...
  std::string action;      // "opening", "creating", "reading", "writing", ...
  std::string fileName;    // the name as the user gave or saw it
  std::string systemText;  // the system's own words (strerror), may be empty
  ErrorConcerns concerns = ErrorConcerns::NotKnown;
  int systemError = 0;  // the errno the system gave; 0 for the program's own failures

  // "linesweep: Disk full: writing REPORT.TX@ (No space left on device)"
  std::string message() const;
};

// Memory that ran out while `action` was done to the file: "Out of string space",
// with the system's text for ENOMEM.
FileError outOfMemoryError(std::string action, std::string fileName);

// The text with its control bytes (0-31, 127 and 128-159) shown as \ooo octal
// escapes, so that a name written to the terminal cannot drive it.
std::string shownEscaped(std::string_view text);

#pragma once
// The one error that ends a run: a failed open, read or write, a line too long, or
// the output being the input. It carries what the user is told.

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

  // "linesweep: Disk full: writing REPORT.TX@ (No space left on device)"
  std::string message() const;
};

// The text with its control bytes (0-31, 127 and 128-159) shown as \ooo octal
// escapes, so that a name written to the terminal cannot drive it.
std::string shownEscaped(std::string_view text);

// The program's failure name for an errno value: ENOENT "File not found", ENOSPC
// "Disk full", EACCES "Permission denied", ENOMEM "Out of string space", ...
// (directoryMissing picks "Path not found").
std::string failureNameForErrno(int err, bool directoryMissing = false);

// Builds the error for errno `err` met while doing `action` on `fileName`.
FileError fileErrorFromErrno(int err, const std::string& action, const std::string& fileName);

// "Path not found" for `action` on `fileName`: a directory on the way is missing, or
// the name starts with a drive prefix, which names no directory here.
FileError pathNotFoundError(const std::string& action, const std::string& fileName);

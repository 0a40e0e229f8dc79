#pragma once
// The file errors of the system's calls: the program's failure name for each errno
// value. FileError itself, and the escaping of names in messages, are the record every
// room shares (errors/file_error.h).

#include <string>

#include "errors/file_error.h"

// The program's failure name for an errno value: ENOENT "File not found", ENOSPC
// "Disk full", EACCES "Permission denied", ENOMEM "Out of string space", ...
// (directoryMissing picks "Path not found").
std::string failureNameForErrno(int err, bool directoryMissing = false);

// Builds the error for errno `err` met while doing `action` on `fileName`; it keeps
// `err` as its systemError.
FileError fileErrorFromErrno(int err, const std::string& action, const std::string& fileName);

// "Path not found" for `action` on `fileName`: a directory on the way is missing, or
// the name starts with a drive prefix, which names no directory here.
FileError pathNotFoundError(const std::string& action, const std::string& fileName);

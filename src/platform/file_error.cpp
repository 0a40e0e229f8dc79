/*
 * Maps errno values to a few failure names and keeps the system's own text beside them, so errors
 * sharing a name stay distinguishable.
 */
#include "platform/file_error.h"

#include <cerrno>
#include <cstring>

std::string failureNameForErrno(int err, bool directoryMissing) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return directoryMissing ? "Path not found" : "File not found";
    case EACCES:
    case EPERM:
    case EROFS: return "Permission denied";
    case EMFILE:
    case ENFILE: return "Too many files";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "Disk full";
    case ENOMEM: return "Out of string space";
    case EIO:
    case ENXIO:
    case ENODEV: return "Device I/O error";
#ifdef ENOMEDIUM
    case ENOMEDIUM:  // a drive with no disk in it
      return "Disk not ready";
#endif
    // EISDIR, raised when an input turns out to be a directory, ends here.
    default: return "Path/File access error";
  }
}

FileError fileErrorFromErrno(int err, const std::string& action, const std::string& fileName) {
  // directoryMissing stays false here, so ENOENT gives "File not found" until a caller overwrites
  // failure.
  return FileError{failureNameForErrno(err), action, fileName, std::strerror(err),
                   ErrorConcerns::NotKnown,  err};
}

FileError pathNotFoundError(const std::string& action, const std::string& fileName) {
  FileError error = fileErrorFromErrno(ENOENT, action, fileName);
  // Replaces the name alone; the system text and errno remain those of ENOENT.
  error.failure = failureNameForErrno(ENOENT, true);
  return error;
}

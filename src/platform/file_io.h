#pragma once
// Raw file access for the line reader and writer and the run control. Every name is a
// POSIX path, opened as it stands (a DOS name is resolved to one before it gets here,
// see lookUpDosName in dos_lookup.h). Failures throw FileError.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/dos_lookup.h"

// What the system told of a file when it was opened or made, so that nothing asks
// again: a small file costs little more than its open, read and write.
struct FileFacts {
  bool known = false;  // false: nothing was asked (a standard stream)
  bool regular = false;
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
  int64_t size = 0;
  timespec modified{};
};

struct FileHandle {
  int fd = -1;
  std::string name;  // the name as given, for messages
  FileFacts facts{};
  int64_t bytesRead = 0;   // what readBytes read of it
  bool readToEnd = false;  // a read found the end of the file
  // The descriptor belongs to an output written aside, which closes it once the copy
  // is in place or removed: closing the handle only lets it go.
  bool closedByAside = false;
  bool isOpen() const { return fd >= 0; }
};

// Opens the existing regular file at `path` for reading, without blocking on the
// open, with its facts; `shownName` (the path when empty) is the name its messages give. Throws
// FileError ("File not found", ...; "Path/File access error" for anything but a
// regular file: a directory, a fifo, a device).
FileHandle openForReading(const std::string& path, const std::string& shownName = {});

// The same, for a run that opens many inputs folder by folder: `folder` holds the
// folder of the last input (see HeldFolder), and from the second input of a folder on
// the file is opened by its name in the folder held, without walking the folder's
// path again; a folder held that went away gives way to the path.
FileHandle openForReading(const std::string& path, const std::string& shownName,
                          HeldFolder& folder);

// The facts of a file as fstat or stat gave them.
FileFacts factsOf(const struct stat& info);

// True when both handles are the same file (device and inode), links included.
bool sameFile(const FileHandle& a, const FileHandle& b);

// True when `path` (its links followed) names the open `file` itself; false when it
// names another file or nothing.
bool isFileAt(const FileHandle& file, const std::string& path);

// Reads up to `size` bytes; returns 0 at the end of the file. An interrupted read is
// made again, a bounded number of times (retryInterrupted), as are the opens and
// writes here. Throws FileError("...", "reading", ...) on failure.
size_t readBytes(FileHandle& file, char* buffer, size_t size);

// Writes up to `size` bytes, looping over short writes; returns how many the file
// took. Stops early and returns the count taken when the disk is full (ENOSPC,
// EDQUOT); the caller turns a short count into "Disk full". Throws FileError on other
// failures, a file-size limit (EFBIG) among them ("Disk full", "File too large").
size_t writeBytes(FileHandle& file, const char* buffer, size_t size);

// Size in bytes of the open file. Throws FileError on failure.
int64_t fileSize(const FileHandle& file);

// Closes the file if open (lets it go where the output aside closes it); never throws.
void closeFile(FileHandle& file);

// Closes an output file and reports what the system tells only at close (a network
// or quota file system may report a full disk here). The handle is closed either
// way; one that the output aside closes is let go, its close checked there. Throws
// FileError("Disk full", "writing", ...) and the like.
void closeWrittenFile(FileHandle& file);

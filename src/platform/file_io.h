#pragma once
// Raw file access for the line reader and writer and the run control. Names are DOS
// names: '\' (and '/') separate directories, and every component is looked up
// without regard to case, an exact match first (resolveDosName). Failures throw
// FileError.

#include <cstddef>
#include <cstdint>
#include <string>

struct FileHandle {
  int fd = -1;
  std::string name;  // the name as given, for messages
  bool isOpen() const { return fd >= 0; }
};

// The POSIX path that a DOS name means: separators turned into '/', each existing
// component replaced by the directory entry it matches case-blind (exact first).
// Components that match nothing are kept as written (so a new file gets that name).
// A drive prefix names no directory: the result is the name as written, which the
// opens refuse with "Path not found" (see hasDrivePrefix).
std::string resolveDosName(const std::string& dosName);

// True when the name starts with a drive prefix such as "C:".
bool hasDrivePrefix(const std::string& dosName);

// Opens an existing file for reading. Throws FileError ("File not found", ...).
FileHandle openForReading(const std::string& dosName);

// Creates the file, or empties it when it exists; mode 0666 less the umask.
// Throws FileError.
FileHandle createForWriting(const std::string& dosName);

// Opens the output without emptying it yet, so that the caller can check it is not
// the input first (sameFile), then call truncateFile. Throws FileError.
FileHandle openForWritingNoTruncate(const std::string& dosName);
void truncateFile(FileHandle& file);

// True when both handles are the same file (device and inode), links included.
bool sameFile(const FileHandle& a, const FileHandle& b);

// Reads up to `size` bytes; returns 0 at the end of the file. Retries EINTR.
// Throws FileError("...", "reading", ...) on failure.
size_t readBytes(FileHandle& file, char* buffer, size_t size);

// Writes up to `size` bytes, looping over short writes; returns how many the file
// took. Stops early and returns the count taken when the disk is full (ENOSPC,
// EDQUOT, EFBIG); the caller turns a short count into "Disk full". Throws FileError
// on other failures.
size_t writeBytes(FileHandle& file, const char* buffer, size_t size);

// Moves the read position to offset bytes from the start. Throws FileError on failure.
void seekTo(FileHandle& file, int64_t offset);

// Size in bytes of the open file. Throws FileError on failure.
int64_t fileSize(const FileHandle& file);

// Closes the file if open; never throws.
void closeFile(FileHandle& file);

// Closes an output file and reports what the system tells only at close (a network
// or quota file system may report a full disk here). The handle is closed either
// way. Throws FileError("Disk full", "writing", ...) and the like.
void closeWrittenFile(FileHandle& file);

// A window of an open regular file mapped for the line reader, in place of a read into
// a buffer (it saves the copy). Its bytes may be changed in place; the file is not.
// Zeros follow them up to at least one whole page, so a reader may look a little past
// the end.
struct MappedWindow {
  char* data = nullptr;
  size_t size = 0;    // the file's bytes in the window
  size_t span = 0;    // the address range taken, for unmapping
};

// The unit that window offsets are multiples of (the page size).
size_t mappingGranule();

// True when the file can be read through mapped windows (a regular file).
bool canMapFile(const FileHandle& file);

// Replaces window with the file's bytes from offset (a multiple of mappingGranule) on,
// at most size of them; window.size is 0 at the end of the file. Returns false when the
// system refuses the mapping, for the caller to read instead. Throws RunStopped on a
// stop signal, and FileError "Device I/O error" when a page of the window it replaces
// could not be read (the file was cut short while it was read, or the disk failed):
// such a page reads as zeros, never as a crash.
bool mapWindow(FileHandle& file, int64_t offset, size_t size, MappedWindow& window);

// Unmaps the window, if any; never throws.
void unmapWindow(MappedWindow& window);

// Throws FileError "Device I/O error" when a page of the window could not be read
// since it was mapped (see mapWindow).
void checkWindow(const FileHandle& file, const MappedWindow& window);

// The program's names for system failures and the one-line message.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/file_error.h"

namespace {

TEST(FailureNameForErrno, MapsTheSystemErrors) {
  struct ErrnoCase {
    int err;
    bool directoryMissing;
    const char* failure;
  };
  const ErrnoCase cases[] = {
      {ENOENT, false, "File not found"},
      {ENOENT, true, "Path not found"},
      {ENOTDIR, true, "Path not found"},
      {EACCES, false, "Permission denied"},
      {EPERM, false, "Permission denied"},
      {EROFS, false, "Permission denied"},
      {EISDIR, false, "Path/File access error"},
      {ELOOP, false, "Path/File access error"},
      {ENAMETOOLONG, false, "Path/File access error"},
      {EMFILE, false, "Too many files"},
      {ENFILE, false, "Too many files"},
      {ENOSPC, false, "Disk full"},
      {EDQUOT, false, "Disk full"},
      {EFBIG, false, "Disk full"},
      {EIO, false, "Device I/O error"},
      {ENXIO, false, "Device I/O error"},
#ifdef ENOMEDIUM
      {ENOMEDIUM, false, "Disk not ready"},
#endif
  };
  for (const ErrnoCase& c : cases)
    EXPECT_EQ(failureNameForErrno(c.err, c.directoryMissing), c.failure) << "errno " << c.err;
}

TEST(FileErrorMessage, HoldsFailureActionNameAndSystemText) {
  EXPECT_EQ(fileErrorFromErrno(ENOSPC, "writing", "REPORT.TX@").message(),
            "linesweep: Disk full: writing REPORT.TX@ (No space left on device)");
  EXPECT_EQ(fileErrorFromErrno(EACCES, "opening", "SECRET.TXT").message(),
            "linesweep: Permission denied: opening SECRET.TXT (Permission denied)");
  EXPECT_EQ((FileError{"File already open", "creating", "NAME.TX@", ""}).message(),
            "linesweep: File already open: creating NAME.TX@");
  EXPECT_EQ((FileError{"Illegal function call", "", "", ""}).message(), "linesweep: Illegal function call");
}

}  // namespace

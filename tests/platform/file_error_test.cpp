// The program's names for system failures and the one-line message.

#include "platform/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// Checks a table of errno values against the names users see. ENOENT is the one code tried both
// ways: the flag turns "File not found" into "Path not found".
TEST(FailureNameForErrno, MapsTheSystemErrors) {
  struct ErrnoCase {
    int err;
    bool directoryMissing;
    const char* failure;
  };
  // Several codes share one name, so a change to one group needs its other rows looked at too.
  // ENOMEDIUM is not in POSIX, hence its guard.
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
      {ENOMEM, false, "Out of string space"},
#ifdef ENOMEDIUM
      {ENOMEDIUM, false, "Disk not ready"},
#endif
  };
  for (const ErrnoCase& c : cases)
    EXPECT_EQ(failureNameForErrno(c.err, c.directoryMissing), c.failure) << "errno " << c.err;
}

TEST(FileErrorMessage, HoldsFailureActionNameAndSystemText) {
  // The text in parentheses is the C library's own wording, matched exactly, so another library or
  // locale could fail here.
  EXPECT_EQ(fileErrorFromErrno(ENOSPC, "writing", "REPORT.TX@").message(),
            "linesweep: Disk full: writing REPORT.TX@ (No space left on device)");
  EXPECT_EQ(fileErrorFromErrno(EACCES, "opening", "SECRET.TXT").message(),
            "linesweep: Permission denied: opening SECRET.TXT (Permission denied)");
  EXPECT_EQ(fileErrorFromErrno(ENOMEM, "reading", "BIG.TXT").message(),
            "linesweep: Out of string space: reading BIG.TXT (Cannot allocate memory)");
  // An empty system text drops the parentheses with it.
  EXPECT_EQ((FileError{"File already open", "creating", "NAME.TX@", ""}).message(),
            "linesweep: File already open: creating NAME.TX@");
  // With action and name empty too, the second colon goes as well.
  EXPECT_EQ((FileError{"Illegal function call", "", "", ""}).message(),
            "linesweep: Illegal function call");
}

TEST(FileErrorMessage, ControlBytesInNamesAreShownAsOctal) {
  // The literal after \x9b is split because a hex escape would otherwise swallow the following
  // "1". Octal has three digits: 0x1b is 27, shown as \033. C2 9B decodes to U+009B, a control, so
  // both its bytes are escaped.
  struct Case {
    std::string name;
    std::string shown;
  } cases[] = {
      {"PLAIN.TXT", "PLAIN.TXT"},
      {"A\x1b[2JB.TXT", "A\\033[2JB.TXT"},
      {"C1\x9b"
       "1m.TXT",
       "C1\\2331m.TXT"},
      {"DEL\x7f.TXT", "DEL\\177.TXT"},
      {"tab\tnl\n", "tab\\011nl\\012"},
      {"caf\xc3\xa9.txt", "caf\xc3\xa9.txt"},  // UTF-8 letters stay letters
      {"\xc4\x97.txt", "\xc4\x97.txt"},        // even with a byte 128-159 inside
      {"u\xc2\x9b.txt", "u\\302\\233.txt"},    // C1 CSI written as UTF-8
      {"latin\xe9.txt", "latin\xe9.txt"},      // a high byte past 159 alone
  };
  for (const Case& c : cases) EXPECT_EQ(shownEscaped(c.name), c.shown) << c.shown;
  // message() must escape the name itself: here the caller passes raw ESC and BEL bytes.
  EXPECT_EQ((FileError{"File not found", "opening", "X\x1b]0;t\x07", "No such file or directory"})
                .message(),
            "linesweep: File not found: opening X\\033]0;t\\007 (No such file or directory)");
}

}  // namespace

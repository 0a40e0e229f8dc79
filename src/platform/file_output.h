#pragma once
// An output is written aside: to a new file in the output's own directory, put in
// place under the output's name only once it is complete. So an output name only
// ever holds a whole conversion or what it held before, a link at the name is
// replaced and never written through, and two runs into one output each leave a
// whole file. Only the user's answer replaces a file: a new output goes in only while
// its name is free.

#include <sys/types.h>

#include <ctime>
#include <string>

#include "platform/dos_lookup.h"
#include "platform/file_io.h"

// What the user decided for the output before it was written.
enum class OutputPlacement {
  New,      // no entry held the name when it was looked at: nothing may be replaced
  Replace,  // the user agreed to replace what holds the name
};

struct OutputAside {
  std::string name;       // the output name as shown, for messages
  std::string finalPath;  // where the file goes when complete
  std::string asidePath;  // the copy being written; empty once settled or removed
  // The copy of a new output has no name at all where the file system allows
  // (O_TMPFILE): it is linked in under the output's name when complete, so a killed
  // run leaves nothing, and the folder gets one entry instead of a copy's and a rename.
  bool unnamed = false;
  int lockFd = -1;            // holds the copy's flock while the copy exists (the unnamed copy
                              // itself, which no other process can reach); -1 after
  bool closesWriter = false;  // lockFd is the writer's descriptor too (an unnamed copy):
                              // its close, checked once the copy is in place, is the writer's
  bool replaces = false;      // the user agreed to replace whatever holds the name
  mode_t newMode = 0600;      // what a new output gets: the input's bits less the umask
  bool madeWithMode = false;  // the unnamed copy was made with newMode: nothing to give it
  DirectoryListings* listings = nullptr;  // the run's, which learn what linking allows
  dev_t inputDevice = 0;                  // the input, which the output must never replace
  ino_t inputInode = 0;
  timespec inputTime{};    // the input's modification time when it was opened
  bool keepsDate = false;  // the output gets inputTime (/K): set before settleOutput
};

// Creates the copy aside for the output at the POSIX path `path`: for a new output an
// unnamed file in its folder (O_TMPFILE, mode 0600) where the file system and /proc
// allow and the file system reports nothing at a close (a local disk's or tmpfs: the
// writer's close then waits until the copy is linked in, and one descriptor serves
// both), else, and for a replaced output, a hidden file (O_CREAT | O_EXCL |
// O_NOFOLLOW, mode 0600, locked where the file system keeps locks; where it keeps none
// the run goes on without); first removing the copies that killed runs left in that
// directory (once a directory per run, with the run's listings; their listing of the
// folder is used where they have one). A file made for the copy and not kept is
// removed at once. `shownName` (the path when empty) is the name its messages give.
// With Replace, the output must still be replaceable (see settleOutput). Throws
// FileError for every other failure, with nothing left behind.
FileHandle createOutputAside(const std::string& path, const FileHandle& input, OutputAside& aside,
                             OutputPlacement placement, const std::string& shownName = {},
                             DirectoryListings* listings = nullptr);

// What settleOutput did with a complete copy.
enum class SettleResult {
  Placed,     // the output is under its name
  NameTaken,  // a new output found its name taken meanwhile: the copy is still aside
};

// The copy is complete (its writer closed): gives it its final mode (and for a
// replaced output the old file's owner, group, ACL and attributes, see
// keepAttributesOf), with keepsDate the input's modification time, and puts it
// under its name. So the name never holds the new text with another date, and no
// other file is given the date. A new output goes in only while the name is free
// (an unnamed copy by linkat, which fails when the name is taken; a named one by
// renameat2 RENAME_NOREPLACE; link and unlink where that is missing; an O_EXCL
// placeholder and a rename over it where both are, see placeholder_output.h);
// NameTaken otherwise, the copy then waiting aside under a hidden name, and the
// caller asks the user: set `replaces` and settle again on a yes, abandonOutput on
// anything else. A replaced output must still be
// replaceable, which is the one place where the rule that an output is never its
// input is checked: FileError "File already open" when the name means the input
// itself (links included; concerns the input), "Path/File access error" for a folder,
// "Permission denied" for a file the user may not write (both concern the output
// name). A new output needs no such check: its name held nothing when it was looked
// up, and it goes in only while the name is free. Throws FileError "dating" when the
// time cannot be set, and for a failed rename (one that the output name alone
// explains concerns it); the copy is removed then.
SettleResult settleOutput(OutputAside& aside);

// The run failed, was stopped or the user declined: the copy is removed, so a new
// output is not created and an existing one stays as it was. Never throws.
void abandonOutput(OutputAside& aside);

#pragma once
// An output is written aside: to a new file in the output's own directory, put in
// place under the output's name only once it is complete. So a failed run never
// costs an existing output, a link at the name is replaced and never written
// through, and two runs into one output each leave a whole file.

#include <string>

#include "platform/file_io.h"

struct OutputAside {
  std::string name;       // the output name as given, for messages
  std::string finalPath;  // where the file goes when complete
  std::string asidePath;  // the new file being written; empty once settled
  bool replaces = false;  // an entry held the name when the output was opened
};

// Creates the file aside (O_CREAT | O_EXCL | O_NOFOLLOW), with the input's permission
// bits less the umask, or the existing output's own mode (and owner, where allowed)
// when one is replaced. Throws FileError "File already open" when the name already
// means the input itself (links included), and FileError for every other failure,
// with nothing left behind. With bareName the name is one in the current directory
// (see resolveBareName), a '\' a byte of it.
FileHandle createOutputAside(const std::string& dosName, const FileHandle& input,
                             OutputAside& aside, bool bareName = false);

// The output is complete: puts it in place under its name. A new output never takes
// the place of a file that appeared at the name meanwhile ("Path/File access error").
// Throws FileError; the file aside is removed then.
void settleOutput(OutputAside& aside);

// The run failed while the output was written: a new output keeps the lines written
// so far under its name, a replaced output stays as it was and the copy aside is
// removed. Never throws.
void abandonOutput(OutputAside& aside);

// The output of a file that failed on its input side (unreadable, a line too long):
// the copy aside is removed, so a new output is not created and an existing one stays
// as it was. Never throws.
void discardOutput(OutputAside& aside);

// Gives the settled output at `aside.finalPath` the modification time of the input
// file at the POSIX path `inputPath` (as `cp -p` does). Throws FileError when the
// time cannot be set or the input's time read.
void keepModificationTime(const std::string& inputPath, const OutputAside& aside);

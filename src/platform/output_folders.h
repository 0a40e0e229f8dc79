#pragma once
// The folder the user named for the outputs (--output-dir) and the folders below it
// that mirror the inputs' folders. The named folder is taken as the user named it (a
// symbolic link given there is followed, missing folders on the way are made); every
// folder below it is made and entered one at a time relative to its parent's
// descriptor and never through a symbolic link, so a link planted in a subfolder's
// place cannot lead the outputs anywhere else.

#include <sys/types.h>

#include <string>
#include <unordered_set>

struct OutputFolders {
  std::string root;  // the folder as the user named it; empty: no output folder
  // The root's identity once it is known to be there, so that a walk never enters it.
  bool rootKnown = false;
  dev_t rootDevice = 0;
  ino_t rootInode = 0;
  // The folders below the root (as `below`) this run made or found, and checked.
  std::unordered_set<std::string> ready;
  // Those of them this run made itself, so empty when made: their names need no look.
  std::unordered_set<std::string> madeEmpty;
};

// Makes sure the folder `below` the root ('/' between names, "" the root itself) is
// there, made where missing with mode 0777 less the umask. Throws FileError naming the
// folder: "Path/File access error" concerning the output's name when a
// file or a symbolic link stands in the place of a folder below the root (that file
// fails alone); for the root itself, or any folder that cannot be made (a folder not
// writable, a full disk), an error of the output folder, which ends the run.
void makeOutputFolder(OutputFolders& folders, const std::string& below);

// True when the POSIX folder `path` is the output folder itself (by device and inode).
bool isOutputRoot(OutputFolders& folders, const std::string& path);

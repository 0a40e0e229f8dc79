#pragma once
// A word the shell gave that is a path: it names an existing file of any kind as
// written, or a folder before a later '/' of it exists (src/h, docs/old/,
// /usr/share/A.TXT). Such a word is never read as a name with switches.

#include <string>

// True when `word`, taken literally ('\' a byte like any other), names an existing
// directory entry of any kind (a folder, a FIFO, a device, a link), or when its text
// before any later '/' names an existing folder.
bool isWrittenPath(const std::string& word);

// What a path as written names, through a symbolic link too.
enum class PathKind {
  Missing,      // nothing (or a link to nothing)
  RegularFile,  // a file that can be converted
  Folder,
  OtherFile,  // a FIFO, a device, a socket
};
PathKind pathKindOf(const std::string& path);

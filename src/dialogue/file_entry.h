#pragma once
// The file-entry screen: the input name or wildcard, its output-name preview and the
// confirmation.

#include <string>

#include "toolkit/toolkit.h"

// What the file-entry screen leaves for run control.
struct FileEntry {
  std::string FileSpec;    // the name or pattern as typed (upper-cased once confirmed)
  std::string OutputName;  // its output-name preview; empty until one was shown
};

// Runs the screen until an entry is confirmed (returns true; FileSpec upper-cased and
// OutputName holding its preview) or ESC ends the edit of the name (returns false;
// FileSpec as the edit left it).
bool enterFileSpec(Toolkit& tk, FileEntry& entry);

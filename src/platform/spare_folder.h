#pragma once
// Each user's spare folder in an output's directory: a hidden folder of that user's
// alone (".linesweep-copies-" and the user id, mode 0700) that holds the copies that
// found every slot name taken and the records of outputs being put in place through
// a placeholder. A sweep finds all of them with one look-up of the folder's name, so
// nothing a killed run left there waits for a run that lists the directory. It lasts
// only while something is in it.

#include <string>

// The spare folder's name, without a directory.
std::string spareFolderName();

// Its path in `directory` ("." for the current one).
std::string spareFolderIn(const std::string& directory);

// True when the folder open as `fd` is the user's own and only the user may write in
// it: a folder made by another user, or one others may change, is never used.
bool isOwnSpareFolder(int fd);

// Makes the spare folder at `path` where nothing holds the name. True when it is
// there and the user's own (isOwnSpareFolder); false when anything else holds the
// name (another user's entry, a link, a file) or it cannot be made. Never throws.
bool makeSpareFolder(const std::string& path);

// Removes the spare folder at `path` once nothing is left in it; never throws.
void removeSpareFolderIfEmpty(const std::string& path);

#pragma once
// A new output put in place where the file system can neither rename without
// replacing nor make a hard link: the name is claimed by an empty placeholder made
// with O_EXCL, and the complete copy renamed over it. The name never holds a part of
// the conversion; a run killed in between leaves at most the empty placeholder.
//
// While the placeholder exists a record in the user's spare folder names it: "="
// and the output's name, holding the placeholder's device, inode and change time,
// and locked by the run. The next sweep of the directory takes the record of a run
// that is gone and removes the placeholder only while the name still holds that very
// file, empty; a record that holds nothing yet (the run was killed as it made the
// placeholder) lets it go only for an empty file of mode 0 that is the user's own
// and was made after the record, as only a placeholder is. Anything else at the name
// stays.

#include <string>

// Puts the complete copy at `asidePath` under `finalPath` while that name is free.
// Returns 0, EEXIST when another entry holds the name (or another run is putting a
// file there now), or the errno of another failure; the copy stays at `asidePath`
// whenever it is not 0. Never throws.
int placeOverPlaceholder(const std::string& asidePath, const std::string& finalPath);

// True for a record's name in a spare folder.
bool isPlacementRecordName(const char* name);

// The record `name` in the spare folder open as `spare` of the directory open as
// `folder`, when no process holds it: the placeholder it names goes where it is still
// there as made, and the record with it. Returns true when the record was removed;
// never throws.
bool removeDeadPlacement(int folder, int spare, const char* name);

#pragma once
// The copies in progress of every run are hidden files of a name of their own, each
// locked (flock) by the run that writes it for as long as it exists. A copy that no
// process holds was left by a run that was killed (SIGKILL, a power cut). Where the
// file system keeps no locks, no copy can be told from one still being written, and
// none is removed.

#include <string>
#include <vector>

// A run names its copy after the first of a few slots that is free, and draws a name
// at random only when every slot is taken (that many runs writing in one folder at
// once, or names another user holds); a drawn name goes in the user's spare folder
// (spare_folder.h), or beside the slots where something else holds that folder's
// name. So the next run finds what a killed run left by looking up the slots' names
// and the spare folder's, without listing a folder of thousands of files.

// The slots tried first: values 0 to AsideSlots - 1 of asideNameIn. Every run that
// writes in a folder looks each one up, so they are few: only replaced outputs (and
// file systems without unnamed files) take one, and more runs than this replacing in
// one folder at once go to the spare folder.
inline constexpr unsigned AsideSlots = 8;

// The hidden name of a copy in `directory` ("." for the current one), from a slot or
// a value drawn at random: ".linesweep-" and eight letters or digits.
std::string asideNameIn(const std::string& directory, unsigned value);

// Removes from `directory` every copy under a slot's name that no running process
// holds: those whose lock can be taken at once. Copies of other users that cannot be
// opened, and every other name, are left alone. Then the user's spare folder: its
// copies that no process holds, the placeholders of killed runs with their records
// (placeholder_output.h), and the folder itself once empty; where something else
// holds the spare folder's name, the directory is listed for drawn names beside the
// slots. Returns how many copies and records were removed; never throws.
int removeLeftoverAsides(const std::string& directory);

// The same among `names`, a listing of `directory` the caller already holds, slots
// and drawn names alike: only the names a copy may have are opened, and the spare
// folder only where the listing holds its name (nothing at all where it holds none
// of these).
int removeLeftoverAsides(const std::string& directory, const std::vector<std::string>& names);

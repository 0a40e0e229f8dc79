#pragma once
// The DOS directory search and existence test over a POSIX directory. Names and
// patterns are DOS names (see resolveDosName in dos_lookup.h); a pattern finds only
// entries whose names fit 8.3, matched by the DOS wildcard rules, while a name given
// in full is also found when it is longer.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_lookup.h"
#include "platform/dos_match.h"

// Result codes of findFirst and findNext, as DOS gives them.
constexpr int SearchFound = 0;
constexpr int SearchFileNotFound = 2;
constexpr int SearchPathNotFound = 3;
constexpr int SearchNoMoreFiles = 18;

// Attribute bit that lets a search return directories as well as files.
constexpr int SearchDirectoryAttribute = 0x10;

// The state of one search. The directory is listed once, at findFirst, so files made
// while the run goes on are not found and other file activity cannot disturb it.
struct SearchRecord {
  // The POSIX folder the matches lie in, as the look-up resolved it ("" for the
  // current one): a match's path is this folder and its name.
  std::string folder;
  std::vector<std::string> matches;  // names as the directory holds them, in search order
  std::size_t position = 0;          // index of the next match findNext gives
  std::string foundName;             // the name given by the last successful step
  // The entries a pattern left only because their names do not fit 8.3: regular files
  // whose names the pattern matches as the shell's wildcard would, case-blind
  // ("*.TXT" beside meeting-notes.txt). Counted off the one listing.
  std::size_t longNamesLeft = 0;
  std::string listedFolder;  // the folder listed, as given to the system ("." the current)
  int listError = 0;                 // findInFolder: the errno of a folder that could not be listed
};

// Lists the directory part of `pattern` and keeps the entries that match its name
// part. A name without wildcards that does not fit 8.3 is looked up instead, and
// found when it names a regular file (not one beginning with a dot). Returns 0 with the first match
// in the record, 2 when nothing matches, 3 when the pattern is empty, has a drive prefix, or its
// directory cannot be listed. Attribute 0 selects regular files (symbolic links to them included);
// with SearchDirectoryAttribute directories are found too. Names beginning with a dot, devices,
// fifos and sockets are never found. With the run's listings, the folder's listing is
// kept for the look-ups of the outputs.
int findFirst(SearchRecord& search, const std::string& pattern, int attribute,
              DirectoryListings* listings = nullptr);

// The search of one step of a walk over a folder tree: lists the POSIX folder
// `folder` ("" for the current one) once and keeps the regular files whose names
// `namePattern` (a DOS name or pattern, no folder part) matches, in search order, as
// findFirst with attribute 0 does; a name given in full that does not fit 8.3 matches
// the entries it names without regard to case. `subfolders` gets the folders a walk
// enters, in the same order: not those beginning with a dot, never a symbolic link.
// Returns 0 with the first match in the record, 2 when no file matches, 3 when the
// folder cannot be listed (the subfolders are told in every case but the last).
int findInFolder(SearchRecord& search, const std::string& folder, const std::string& namePattern,
                 std::vector<std::string>& subfolders, DirectoryListings* listings = nullptr);

// Steps to the next match: 0 with it in the record, 18 when no match is left.
int findNext(SearchRecord& search);

// The bare name found by the last successful step, exactly as the directory holds it
// (at most 12 characters); empty before any.
std::string getFoundName(const SearchRecord& search);

// The path of the match the last successful step gave (its folder and its name).
std::string foundPath(const SearchRecord& search);

// True when the looked-up path is taken by any directory entry (a file, a directory,
// a link, readable or not), from what the look-up learnt where it tells; also true
// when the system will not say (a parent that may not be searched), since "free"
// must never be a guess. False for an empty path or a name that is not there.
bool nameTaken(const DosLookup& lookedUp);

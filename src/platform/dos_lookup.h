#pragma once
// DOS names to POSIX paths: '\' (and '/') separate directories, and every component
// is looked up without regard to case, an exact match first.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The POSIX path that a DOS name means: separators turned into '/', each existing
// component replaced by the directory entry it matches case-blind (exact first).
// Components that match nothing are kept as written (so a new file gets that name).
// A drive prefix names no directory: the result is the name as written, which the
// opens refuse with "Path not found" (see hasDrivePrefix).
std::string resolveDosName(const std::string& dosName);

// The path of a bare name in the current directory (an output named from a file's own
// name): the entry it matches without regard to case (an exact match first), else the
// name as written. No byte is a separator here, '\' included.
std::string resolveBareName(const std::string& name);

// A look-up and what it learnt of the last name on the way (so a caller that asks
// whether the name is there need not look again): `missing` is 0 when an entry held
// it, the errno of the failed lstat of the name as written when none did (no entry
// matched it case-blind either), or -1 when the look-up did not tell (".", "..", a
// trailing separator, a missing directory before it, a drive prefix).
struct DosLookup {
  std::string path;
  int missing = -1;
};

// resolveDosName and resolveBareName, with what they learnt of the last name.
DosLookup lookUpDosName(const std::string& dosName);
DosLookup lookUpBareName(const std::string& name);

// 0 when an entry holds the looked-up path, else the errno of its lstat: what the
// look-up learnt where it tells, an lstat of the path where it does not.
int entryErrorOf(const DosLookup& found);

// While one of these lasts (a run), the case-blind look-up lists each directory once
// and keeps its names, so that the cost of a file does not grow with the size of its
// directory; the run tells it of the names it creates (noteCreatedName). Without one,
// every look-up lists the directory afresh. Scopes nest; the outermost one counts.
struct DirectoryListings {
  DirectoryListings();
  ~DirectoryListings();
  DirectoryListings(const DirectoryListings&) = delete;
  DirectoryListings& operator=(const DirectoryListings&) = delete;
  bool owner = false;  // this scope made the listings and forgets them at its end
};

// The directory part of a POSIX path: empty when it has no '/', "/" for the root.
std::string directoryPartOf(const std::string& path);

// The run has made `path` (a POSIX path as resolveDosName gives it).
void noteCreatedName(const std::string& path);

// True when the name starts with a drive prefix such as "C:".
bool hasDrivePrefix(const std::string& dosName);

// Called with the open directory's descriptor and each entry's name and type (d_type).
using ListingVisitor = std::function<void(int directoryFd, const char* name, unsigned char type)>;

// Reads `directory` (a POSIX path; empty or "." for the current one) afresh and tells
// `visit` of each entry. While a DirectoryListings scope lasts, the names read become
// the run's listing of it for the case-blind look-up (in place of an older one, the
// names the run made kept), so a large directory that is searched is read once.
// Returns false when the directory cannot be listed.
bool listDirectory(const std::string& directory, const ListingVisitor& visit);

// The names beginning with `prefix` in the run's listing of `directory` (the names
// the run made included), without reading it again; nullopt without a
// DirectoryListings scope or when the run has not listed it.
std::optional<std::vector<std::string>> listedNamesBeginning(const std::string& directory,
                                                             std::string_view prefix);

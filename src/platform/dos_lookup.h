#pragma once
// DOS names to POSIX paths: '\' (and '/') separate directories, and every component
// is looked up without regard to case, an exact match first.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// A directory's names as listed, kept flat (a large directory costs one allocation
// a few thousand names, not several a name), with an index sorted by the hash of the
// upper-cased name; the names the run creates are kept beside them.
struct NamesByLetters {
  std::string text;                                             // the names, each ended by a NUL
  std::vector<std::pair<std::uint64_t, std::uint32_t>> byHash;  // hash, offset in text
  std::unordered_map<std::string, std::vector<std::string>> created;  // by upper-cased name
};

// A folder held open by its descriptor (O_PATH), closed when the record goes, with
// what the run learnt of it when it first wrote there.
struct HeldFolder {
  std::string path;  // the folder as the paths of its files name it ("." the current one)
  int fd = -1;
  bool umaskGivesMode = false;  // a new file there takes its mode from the umask alone
  bool unnamedCopies = false;   // its copies can be unnamed (see createOutputAside)
  HeldFolder() = default;
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  ~HeldFolder();
};

// What one run knows of its folders. With it, the case-blind look-up lists each
// directory once and keeps its names, so that the cost of a file does not grow with
// the size of its directory; the run tells it of the names it creates
// (noteCreatedName). Without it (a null pointer), every look-up lists the directory
// afresh. The run that owns it passes it to every look-up, search and output.
struct DirectoryListings {
  std::unordered_map<std::string, NamesByLetters> byFolder;  // by listingKey
  // What the run may still spend on looking names up by their spellings in a folder
  // it has not listed: some as many look-ups as the folder has entries.
  std::unordered_map<std::string, std::size_t> probeBudget;
  // The folders whose leftover copies of killed runs this run has removed.
  std::unordered_set<std::string> swept;
  // The process's umask, which every new output's mode is made with: read once a run
  // (-1 until then), as no thread of a run changes it.
  int umaskBits = -1;
  // Whether /proc names the run's open files, so that an unnamed copy can be linked
  // in through it: -1 until a link needs it, once a run.
  int procFdLinks = -1;
  // The folders whose file system makes no unnamed files: their copies are named.
  std::unordered_set<std::string> namedCopiesOnly;
  // Whether a new file in a folder takes its mode from the umask alone (no default
  // ACL there), by folder, asked once each: there an unnamed copy is made with its
  // final mode instead of being given it afterwards.
  std::unordered_map<std::string, bool> umaskModes;
  // Whether linkat takes an unnamed copy by its descriptor alone (AT_EMPTY_PATH, which
  // older kernels keep to a privilege): -1 until tried, once a run; else through /proc.
  int descriptorLinks = -1;
  // The folder the run's last new output went in, held open: the next one there is
  // made and linked in by its descriptor, without walking the folder's path again.
  HeldFolder outputFolder;
  // The folder the run's last input was opened in, held open the same way.
  HeldFolder inputFolder;
};

// A look-up and what it learnt of the last name on the way (so a caller that asks
// whether the name is there need not look again): `missing` is 0 when an entry held
// it, the errno of the failed lstat of the name as written when none did (no entry
// matched it case-blind either), or -1 when the look-up did not tell (".", "..", a
// trailing separator, a missing directory before it, a drive prefix).
struct DosLookup {
  std::string path;
  int missing = -1;
};

// The one resolver of names: the POSIX path that a DOS name means, separators turned
// into '/', each existing component replaced by the directory entry it matches
// case-blind (exact first). Components that match nothing are kept as written (so a
// new file gets that name). A drive prefix names no directory: the result is the name
// as written, and the search finds nothing there (see hasDrivePrefix).
DosLookup lookUpDosName(const std::string& dosName, DirectoryListings* listings = nullptr);

// lookUpDosName's path alone.
std::string resolveDosName(const std::string& dosName, DirectoryListings* listings = nullptr);

// The same for one name in the POSIX folder `folder` ("" or "." for the current one):
// an output named from a file's own name. No byte of the name is a separator here,
// '\' included; the entry it matches without regard to case (an exact match first),
// else the name as written.
DosLookup lookUpInFolder(const std::string& folder, const std::string& name,
                         DirectoryListings* listings = nullptr);

// 0 when an entry holds the looked-up path, else the errno of its lstat: what the
// look-up learnt where it tells, an lstat of the path where it does not.
int entryErrorOf(const DosLookup& found);

// The directory part of a POSIX path: empty when it has no '/', "/" for the root.
std::string directoryPartOf(const std::string& path);

// The folder and the file name of a POSIX path: "docs/a.txt" gives "docs", "a.txt".
std::string namePartOf(const std::string& path);

// One folder, one key in the listings: "" and "." are the current one; a trailing '/'
// says nothing.
std::string listingKey(std::string directory);

// The run has made `path` (a POSIX path as the look-up gives it).
void noteCreatedName(DirectoryListings& listings, const std::string& path);

// The run has made the folder `directory`, empty: its names are those the run makes
// there (noteCreatedName), looked up without listing it or trying their spellings. A
// name another program makes there meanwhile is still never replaced unasked: a new
// output goes in only while its name is free.
void noteMadeFolder(DirectoryListings& listings, const std::string& directory);

// The run has listed `directory`, made it, or looked names up in it by their
// spellings: it was a folder then.
bool knownFolder(const DirectoryListings& listings, const std::string& directory);

// True when the name starts with a drive prefix such as "C:".
bool hasDrivePrefix(const std::string& dosName);

// Called with the open directory's descriptor and each entry's name and type (d_type).
using ListingVisitor = std::function<void(int directoryFd, const char* name, unsigned char type)>;

// Reads `directory` (a POSIX path; empty or "." for the current one) afresh and tells
// `visit` of each entry. With the run's listings, the names read become its listing
// of it for the case-blind look-up (in place of an older one, the names the run made
// kept), so a large directory that is searched is read once. Returns false when the
// directory cannot be listed.
bool listDirectory(const std::string& directory, const ListingVisitor& visit,
                   DirectoryListings* listings = nullptr);

// The names beginning with `prefix` in the run's listing of `directory` (the names
// the run made included), without reading it again; nullopt without listings or
// when the run has not listed it.
std::optional<std::vector<std::string>> listedNamesBeginning(const DirectoryListings* listings,
                                                             const std::string& directory,
                                                             std::string_view prefix);

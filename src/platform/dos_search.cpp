// The directory search and the existence test over POSIX directories.

#include "platform/dos_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "ascii/ascii_case.h"
#include "platform/dos_lookup.h"

namespace {

// Sorted by the upper-cased name in byte order, ties by the exact name, so the
// order of a run never depends on how the directory happens to store its entries.
void sortForSearch(std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) keyed.emplace_back(upperAsciiCopy(name), std::move(name));
  std::sort(keyed.begin(), keyed.end());
  names.clear();
  for (auto& entry : keyed) names.push_back(std::move(entry.second));
}

// What attribute 0 finds: regular files, through symbolic links too; directories
// only when asked for. A link whose target is gone is skipped.
bool isSelected(int directoryFd, const char* name, unsigned char type, int attribute) {
  // The listing's own type of a plain file is enough; links and file systems that
  // give no type are asked.
  if (type == DT_REG) return true;
  struct stat info;
  if (fstatat(directoryFd, name, &info, 0) != 0) return false;
  if (S_ISREG(info.st_mode)) return true;
  return S_ISDIR(info.st_mode) && (attribute & SearchDirectoryAttribute) != 0;
}

// A name given in full that does not fit 8.3 (meeting-notes.txt, as the shell passes
// it for an unquoted *.txt) is found when it names a regular file, through the same
// case-blind look-up as an open; names beginning with a dot stay hidden.
int findLongName(SearchRecord& search, const std::string& name, DirectoryListings* listings) {
  std::string path = resolveDosName(name, listings);
  std::string found = namePartOf(path);
  struct stat info;
  if (found.empty() || found[0] == '.' || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return SearchFileNotFound;
  search.folder = directoryPartOf(path);
  search.matches.push_back(found);
  return findNext(search);
}

// Sorted folders below one folder: entered by a walk when they are folders of their
// own (the listing's type, or lstat where it gives none), never through a link.
bool isWalkedFolder(int directoryFd, const char* name, unsigned char type) {
  if (name[0] == '.') return false;  // hidden folders, and "." and ".."
  if (type == DT_DIR) return true;
  if (type != DT_UNKNOWN) return false;
  struct stat info;
  return fstatat(directoryFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
}

bool sameLettersAs(const char* entry, const std::string& name) {
  std::string::size_type i = 0;
  for (; entry[i] != '\0'; ++i)
    if (i == name.size() || upperAscii(entry[i]) != upperAscii(name[i])) return false;
  return i == name.size();
}

}  // namespace

int findInFolder(SearchRecord& search, const std::string& folder, const std::string& namePattern,
                 std::vector<std::string>& subfolders, DirectoryListings* listings) {
  search = SearchRecord{};
  subfolders.clear();
  if (namePattern.empty()) return SearchPathNotFound;
  const bool longName =
      namePattern.find_first_of("*?") == std::string::npos && !fitsDosName(namePattern);
  std::optional<std::string> dosTemplate;
  if (!longName) dosTemplate = expandDosPattern(namePattern);
  const bool listed = listDirectory(
      folder,
      [&](int directoryFd, const char* entry, unsigned char type) {
        if (isWalkedFolder(directoryFd, entry, type)) {
          subfolders.emplace_back(entry);
          return;
        }
        if (entry[0] == '.') return;
        if (longName ? !sameLettersAs(entry, namePattern)
                     : !dosTemplate || !matchesDosTemplate(entry, *dosTemplate))
          return;
        if (isSelected(directoryFd, entry, type, 0)) search.matches.emplace_back(entry);
      },
      listings);
  if (!listed) {
    search.listError = errno;
    return SearchPathNotFound;
  }
  search.folder = listingKey(folder);
  sortForSearch(search.matches);
  sortForSearch(subfolders);
  if (search.matches.empty()) return SearchFileNotFound;
  return findNext(search);
}

int findFirst(SearchRecord& search, const std::string& pattern, int attribute,
              DirectoryListings* listings) {
  search = SearchRecord{};
  // The whole pattern: the name searched is the name opened.
  const std::string& cut = pattern;
  if (cut.empty() || hasDrivePrefix(cut)) return SearchPathNotFound;

  std::string::size_type slash = cut.find_last_of("\\/");
  std::string directoryPart = slash == std::string::npos ? "" : cut.substr(0, slash + 1);
  std::string namePart = slash == std::string::npos ? cut : cut.substr(slash + 1);
  if (namePart.empty()) return SearchPathNotFound;
  if (namePart.find_first_of("*?") == std::string::npos && !fitsDosName(namePart))
    return findLongName(search, cut, listings);

  std::string directory = directoryPart.empty() ? "." : resolveDosName(directoryPart, listings);
  std::optional<std::string> dosTemplate = expandDosPattern(namePart);
  // Read once for the run: the case-blind look-ups of the outputs take this listing.
  const bool listed = listDirectory(
      directory,
      [&](int directoryFd, const char* entry, unsigned char type) {
        if (!dosTemplate || entry[0] == '.') return;  // hidden files, and "." and ".."
        std::string name = entry;
        if (!matchesDosTemplate(name, *dosTemplate)) {
          // Left by the 8.3 rule alone: the note tells the user how to reach them.
          if (!fitsDosName(name) && fnmatch(namePart.c_str(), entry, FNM_CASEFOLD) == 0 &&
              isSelected(directoryFd, entry, type, 0))
            ++search.longNamesLeft;
          return;
        }
        if (isSelected(directoryFd, entry, type, attribute)) search.matches.push_back(name);
      },
      listings);
  if (!listed) return SearchPathNotFound;
  search.folder = listingKey(directory);
  search.listedFolder = directory;

  sortForSearch(search.matches);
  if (search.matches.empty()) return SearchFileNotFound;
  return findNext(search);
}

int findNext(SearchRecord& search) {
  if (search.position >= search.matches.size()) return SearchNoMoreFiles;
  search.foundName = search.matches[search.position++];
  return SearchFound;
}

std::string getFoundName(const SearchRecord& search) { return search.foundName; }

std::string foundPath(const SearchRecord& search) {
  if (search.folder.empty()) return search.foundName;
  return search.folder.back() == '/' ? search.folder + search.foundName
                                     : search.folder + "/" + search.foundName;
}

bool nameTaken(const DosLookup& lookedUp) {
  if (lookedUp.path.empty()) return false;
  // The look-up has just looked at the name; it is not looked at a second time.
  switch (entryErrorOf(lookedUp)) {
    case 0: return true;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return false;  // the system says the name is not there, or cannot be
    default: return true;      // EACCES and the like: it may be taken, so the user is asked
  }
}

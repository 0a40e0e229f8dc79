// DOS names to POSIX paths: the separators, and the case-blind look-up of every
// component, so that REPORT.TXT finds report.txt and creating report.tx@ reuses an
// existing REPORT.TX@ instead of making a second file beside it.

#include "platform/dos_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "ascii/ascii_case.h"

namespace {

// Works on the raw entry name so that listing a large directory makes no copies.
bool sameLettersIgnoringCase(const char* entry, const std::string& b) {
  std::string::size_type i = 0;
  for (; entry[i] != '\0'; ++i) {
    if (i == b.size()) return false;
    if (upperAscii(entry[i]) != upperAscii(b[i])) return false;
  }
  return i == b.size();
}

bool entryExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// A directory's names by their upper-cased form, each list in byte order.
using NamesByLetters = std::unordered_map<std::string, std::vector<std::string>>;

// The listings of this run (while a DirectoryListings scope lasts), by directory path.
std::unordered_map<std::string, NamesByLetters>* RunListings = nullptr;

const NamesByLetters* listingOf(const std::string& directory) {
  auto found = RunListings->find(directory);
  if (found != RunListings->end()) return &found->second;
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return nullptr;
  NamesByLetters names;
  while (const dirent* entry = readdir(listing)) {
    std::vector<std::string>& same = names[upperAsciiCopy(entry->d_name)];
    same.emplace_back(entry->d_name);
  }
  closedir(listing);
  for (auto& entry : names) std::sort(entry.second.begin(), entry.second.end());
  return &RunListings->emplace(directory, std::move(names)).first->second;
}

// The entry of `directory` that `component` names without regard to case, or empty
// when there is none (or the directory cannot be listed). On the way to the file
// (wantDirectory) only directories count. Several candidates give the first in byte
// order, so the choice is the same on every run.
std::string findCaseBlind(const std::string& directory, const std::string& component,
                          bool wantDirectory) {
  if (RunListings != nullptr) {
    // Listed once for the run: a name known from the listing is checked to be there
    // still, and the names the run creates are added as it creates them.
    const NamesByLetters* names = listingOf(directory);
    if (names == nullptr) return {};
    auto found = names->find(upperAsciiCopy(component));
    if (found == names->end()) return {};
    for (const std::string& name : found->second) {
      std::string path = joinPath(directory, name);
      if (wantDirectory ? isDirectory(path) : entryExists(path)) return name;
    }
    return {};
  }
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return {};
  std::string best;
  while (const dirent* entry = readdir(listing)) {
    if (!sameLettersIgnoringCase(entry->d_name, component)) continue;
    std::string name = entry->d_name;
    if (!best.empty() && name >= best) continue;
    if (wantDirectory && !isDirectory(joinPath(directory, name))) continue;
    best = name;
  }
  closedir(listing);
  return best;
}

}  // namespace

std::string directoryPartOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool hasDrivePrefix(const std::string& dosName) { return dosName.size() >= 2 && dosName[1] == ':'; }

std::string resolveDosName(const std::string& dosName) {
  std::string written = dosName;
  for (char& c : written)
    if (c == '\\') c = '/';
  if (hasDrivePrefix(dosName)) return written;

  std::vector<std::string> components;
  std::string::size_type start = 0;
  while (start <= written.size()) {
    std::string::size_type slash = written.find('/', start);
    if (slash == std::string::npos) slash = written.size();
    if (slash > start) components.push_back(written.substr(start, slash - start));
    start = slash + 1;
  }

  std::string path = (!written.empty() && written[0] == '/') ? "/" : "";
  bool lost = false;  // once a directory is missing, the rest is kept as written
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string& component = components[i];
    std::string name = component;
    if (!lost && component != "." && component != "..") {
      // On the way to the file an exact name counts only when it is a directory,
      // so DOCS\A.TXT still finds Docs/ beside a plain file called DOCS.
      bool onTheWay = i + 1 < components.size();
      std::string exact = joinPath(path, component);
      if (onTheWay ? !isDirectory(exact) : !entryExists(exact)) {
        std::string match = findCaseBlind(path, component, onTheWay);
        if (!match.empty())
          name = match;
        else if (!entryExists(exact))
          lost = true;
      }
    }
    path = joinPath(path, name);
  }
  // A trailing separator still says "a directory" to the system.
  if (!written.empty() && written.back() == '/' && !path.empty() && path.back() != '/') path += '/';
  return path;
}

std::string resolveBareName(const std::string& name) {
  if (name.empty() || entryExists(name)) return name;
  std::string match = findCaseBlind("", name, false);
  return match.empty() ? name : match;
}

DirectoryListings::DirectoryListings() {
  if (RunListings == nullptr) {
    RunListings = new std::unordered_map<std::string, NamesByLetters>();
    owner = true;
  }
}

DirectoryListings::~DirectoryListings() {
  if (!owner) return;
  delete RunListings;
  RunListings = nullptr;
}

void noteCreatedName(const std::string& path) {
  if (RunListings == nullptr) return;
  std::string::size_type slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  auto listing = RunListings->find(directoryPartOf(path));
  if (listing == RunListings->end()) return;  // listed when first needed, with it
  std::vector<std::string>& same = listing->second[upperAsciiCopy(name)];
  if (std::find(same.begin(), same.end(), name) != same.end()) return;
  same.insert(std::upper_bound(same.begin(), same.end(), name), name);
}

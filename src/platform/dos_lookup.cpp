// DOS names to POSIX paths: the separators, and the case-blind look-up of every
// component, so that REPORT.TXT finds report.txt and creating report.tx@ reuses an
// existing REPORT.TX@ instead of making a second file beside it.

#include "platform/dos_lookup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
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

// The letters of a name without regard to case, hashed: the key of a listing.
std::uint64_t caseBlindHash(const char* name, std::size_t length) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (std::size_t i = 0; i < length; ++i) {
    hash ^= static_cast<unsigned char>(upperAscii(name[i]));
    hash *= 1099511628211ull;
  }
  return hash;
}

// The names of `names` that `component` means without regard to case, in byte order.
std::vector<std::string> namesMeaning(const NamesByLetters& names, const std::string& component) {
  std::vector<std::string> same;
  const std::uint64_t hash = caseBlindHash(component.data(), component.size());
  auto at = std::lower_bound(names.byHash.begin(), names.byHash.end(),
                             std::make_pair(hash, std::uint32_t{0}));
  for (; at != names.byHash.end() && at->first == hash; ++at) {
    const char* name = names.text.data() + at->second;
    if (sameLettersIgnoringCase(name, component)) same.emplace_back(name);
  }
  auto made = names.created.find(upperAsciiCopy(component));
  if (made != names.created.end())
    for (const std::string& name : made->second)
      if (std::find(same.begin(), same.end(), name) == same.end()) same.push_back(name);
  std::sort(same.begin(), same.end());
  return same;
}

// Reads `key`'s directory into `names`, telling `visit` (when given) of each entry.
bool readListing(const std::string& key, NamesByLetters& names, const ListingVisitor* visit) {
  DIR* listing = opendir(key.empty() ? "." : key.c_str());
  if (listing == nullptr) return false;
  const int folder = dirfd(listing);
  while (const dirent* entry = readdir(listing)) {
    const std::size_t length = std::strlen(entry->d_name);
    names.byHash.emplace_back(caseBlindHash(entry->d_name, length),
                              static_cast<std::uint32_t>(names.text.size()));
    names.text.append(entry->d_name, length + 1);
    if (visit != nullptr) (*visit)(folder, entry->d_name, entry->d_type);
  }
  closedir(listing);
  std::sort(names.byHash.begin(), names.byHash.end());
  return true;
}

const NamesByLetters* listingOf(DirectoryListings& listings, const std::string& directory) {
  const std::string key = listingKey(directory);
  auto found = listings.byFolder.find(key);
  if (found != listings.byFolder.end()) return &found->second;
  NamesByLetters names;
  if (!readListing(key, names, nullptr)) return nullptr;
  return &listings.byFolder.emplace(key, std::move(names)).first->second;
}

// Every other way of writing `component` with its ASCII letters in either case, in
// byte order; nullopt when there would be more than `most`.
std::optional<std::vector<std::string>> spellingsOf(const std::string& component,
                                                    std::size_t most) {
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < component.size(); ++i) {
    const char c = upperAscii(component[i]);
    if (c >= 'A' && c <= 'Z') letters.push_back(i);
  }
  if (letters.size() >= 16 || (std::size_t{1} << letters.size()) > most) return std::nullopt;
  std::vector<std::string> all;
  for (std::size_t mask = 0; mask < (std::size_t{1} << letters.size()); ++mask) {
    std::string spelling = component;
    for (std::size_t j = 0; j < letters.size(); ++j) {
      const char upper = upperAscii(component[letters[j]]);
      spelling[letters[j]] = (mask >> j) & 1 ? upper : static_cast<char>(upper | 0x20);
    }
    if (spelling != component) all.push_back(std::move(spelling));
  }
  std::sort(all.begin(), all.end());
  return all;
}

// A look-up in a directory the run has not listed: while the look-ups there cost
// fewer than the entries the directory holds (one process a file in a large
// directory), each spelling of the name is looked at instead of reading every entry;
// then the directory is listed. Gives the first spelling there in byte order, or
// empty; nullopt when the directory is to be listed instead.
std::optional<std::string> probeLookUp(DirectoryListings& listings, const std::string& directory,
                                       const std::string& component, bool wantDirectory) {
  const std::string key = listingKey(directory);
  if (listings.byFolder.count(key) != 0) return std::nullopt;
  auto budget = listings.probeBudget.find(key);
  if (budget == listings.probeBudget.end()) {
    struct stat folder;
    if (stat(key.empty() ? "." : key.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
      return std::nullopt;
    // A directory's size gives a rough count of its entries: some 32 bytes each.
    budget = listings.probeBudget.emplace(key, static_cast<std::size_t>(folder.st_size) / 32).first;
  }
  const std::optional<std::vector<std::string>> spellings = spellingsOf(component, budget->second);
  if (!spellings) return std::nullopt;
  budget->second -= spellings->size() + 1;
  for (const std::string& name : *spellings) {
    std::string path = joinPath(directory, name);
    if (wantDirectory ? isDirectory(path) : entryExists(path)) return name;
  }
  return std::string();
}

// True when the run's listing of `directory` holds no name that `component` means,
// not even in another case: the name is not there, without asking the system again.
// A name another program makes after the listing is met when the run creates it,
// which puts an output in place only while its name is free.
bool listedAsMissing(const DirectoryListings* listings, const std::string& directory,
                     const std::string& component) {
  if (listings == nullptr) return false;
  auto found = listings->byFolder.find(listingKey(directory));
  return found != listings->byFolder.end() && namesMeaning(found->second, component).empty();
}

// The entry of `directory` that `component` names without regard to case, or empty
// when there is none (or the directory cannot be listed). On the way to the file
// (wantDirectory) only directories count. Several candidates give the first in byte
// order, so the choice is the same on every run.
std::string findCaseBlind(DirectoryListings* listings, const std::string& directory,
                          const std::string& component, bool wantDirectory) {
  if (listings != nullptr) {
    // Listed once for the run: a name known from the listing is checked to be there
    // still, and the names the run creates are added as it creates them.
    if (std::optional<std::string> probed =
            probeLookUp(*listings, directory, component, wantDirectory))
      return *probed;
    const NamesByLetters* names = listingOf(*listings, directory);
    if (names == nullptr) return {};
    for (const std::string& name : namesMeaning(*names, component)) {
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

std::string namePartOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

HeldFolder::~HeldFolder() {
  if (fd >= 0) ::close(fd);
}

std::string listingKey(std::string directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory == "." ? std::string() : directory;
}

void noteMadeFolder(DirectoryListings& listings, const std::string& directory) {
  listings.byFolder.emplace(listingKey(directory), NamesByLetters{});
}

bool knownFolder(const DirectoryListings& listings, const std::string& directory) {
  const std::string key = listingKey(directory);
  return listings.byFolder.count(key) != 0 || listings.probeBudget.count(key) != 0;
}

bool hasDrivePrefix(const std::string& dosName) { return dosName.size() >= 2 && dosName[1] == ':'; }

DosLookup lookUpDosName(const std::string& dosName, DirectoryListings* listings) {
  std::string written = dosName;
  for (char& c : written)
    if (c == '\\') c = '/';
  if (hasDrivePrefix(dosName)) return {written, -1};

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
  int missing = -1;   // what the look-up of the last name said, -1 when it was not made
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string& component = components[i];
    std::string name = component;
    if (!lost && component != "." && component != "..") {
      // On the way to the file an exact name counts only when it is a directory,
      // so DOCS\A.TXT still finds Docs/ beside a plain file called DOCS.
      bool onTheWay = i + 1 < components.size();
      std::string exact = joinPath(path, component);
      if (!onTheWay && listedAsMissing(listings, path, component)) {
        missing = ENOENT;
      } else if (onTheWay ? !isDirectory(exact) : !entryExists(exact)) {
        int exactError = errno;
        std::string match = findCaseBlind(listings, path, component, onTheWay);
        if (!match.empty()) {
          name = match;
          if (!onTheWay) missing = 0;
        } else if (!onTheWay) {
          // The last name: nothing holds it, as the exact look-up just said.
          missing = exactError;
        } else if (!entryExists(exact)) {
          lost = true;
        }
      } else if (!onTheWay) {
        missing = 0;
      }
    }
    path = joinPath(path, name);
  }
  // A trailing separator still says "a directory" to the system.
  if (!written.empty() && written.back() == '/' && !path.empty() && path.back() != '/') {
    path += '/';
    missing = -1;
  }
  return {path, missing};
}

std::string resolveDosName(const std::string& dosName, DirectoryListings* listings) {
  return lookUpDosName(dosName, listings).path;
}

DosLookup lookUpInFolder(const std::string& folder, const std::string& name,
                         DirectoryListings* listings) {
  const std::string directory = listingKey(folder);
  const std::string exact = joinPath(directory, name);
  if (name.empty()) return {exact, -1};
  if (listedAsMissing(listings, directory, name)) return {exact, ENOENT};
  if (entryExists(exact)) return {exact, 0};
  int exactError = errno;
  std::string match = findCaseBlind(listings, directory, name, false);
  if (match.empty()) return {exact, exactError};
  return {joinPath(directory, match), 0};
}

int entryErrorOf(const DosLookup& found) {
  if (found.missing >= 0) return found.missing;
  struct stat info;
  return lstat(found.path.c_str(), &info) == 0 ? 0 : errno;
}

void noteCreatedName(DirectoryListings& listings, const std::string& path) {
  auto listing = listings.byFolder.find(listingKey(directoryPartOf(path)));
  if (listing == listings.byFolder.end()) return;  // listed when first needed, with it
  const std::string name = namePartOf(path);
  std::vector<std::string>& same = listing->second.created[upperAsciiCopy(name)];
  if (std::find(same.begin(), same.end(), name) == same.end()) same.push_back(name);
}

bool listDirectory(const std::string& directory, const ListingVisitor& visit,
                   DirectoryListings* listings) {
  const std::string key = listingKey(directory);
  NamesByLetters names;
  if (!readListing(key, names, &visit)) return false;
  if (listings == nullptr) return true;
  // A fresher listing takes the place of an older one; what the run made stays known.
  auto older = listings->byFolder.find(key);
  if (older != listings->byFolder.end()) {
    names.created = std::move(older->second.created);
    older->second = std::move(names);
  } else {
    listings->byFolder.emplace(key, std::move(names));
  }
  return true;
}

std::optional<std::vector<std::string>> listedNamesBeginning(const DirectoryListings* listings,
                                                             const std::string& directory,
                                                             std::string_view prefix) {
  if (listings == nullptr) return std::nullopt;
  auto listing = listings->byFolder.find(listingKey(directory));
  if (listing == listings->byFolder.end()) return std::nullopt;
  std::vector<std::string> names;
  const std::string& text = listing->second.text;
  for (std::string::size_type at = 0; at < text.size();) {
    std::string_view name(text.data() + at);
    if (name.substr(0, prefix.size()) == prefix) names.emplace_back(name);
    at += name.size() + 1;
  }
  for (const auto& same : listing->second.created)
    for (const std::string& name : same.second)
      if (std::string_view(name).substr(0, prefix.size()) == prefix) names.push_back(name);
  return names;
}

#include "platform/aside_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/placeholder_output.h"
#include "platform/spare_folder.h"

namespace {

constexpr char AsidePrefix[] = ".linesweep-";
constexpr size_t AsidePrefixLength = sizeof AsidePrefix - 1;
constexpr char AsideDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int AsideLetters = 8;

// Only names this program makes: the prefix and exactly eight of its letters.
bool isAsideName(const char* name) {
  if (std::strncmp(name, AsidePrefix, AsidePrefixLength) != 0) return false;
  const char* rest = name + AsidePrefixLength;
  if (std::strlen(rest) != AsideLetters) return false;
  for (const char* c = rest; *c != '\0'; ++c)
    if (std::strchr(AsideDigits, *c) == nullptr) return false;
  return true;
}

// The name itself, without a folder.
std::string asideName(unsigned value) {
  std::string name = AsidePrefix;
  for (int i = 0; i < AsideLetters; ++i) {
    name += AsideDigits[value % 36];
    value /= 36;
  }
  return name;
}

}  // namespace

std::string asideNameIn(const std::string& directory, unsigned value) {
  return directory + "/" + asideName(value);
}

namespace {

// `directory` open for the look-ups of its copies: the current one ("" or ".") needs
// no descriptor of its own.
int openFolder(const std::string& directory) {
  if (directory.empty() || directory == ".") return AT_FDCWD;
  return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
}

void closeFolder(int folder) {
  if (folder != AT_FDCWD) ::close(folder);
}

// Removes the copy `name` of the folder open as `folder` when no process holds it.
bool removeIfLeftover(int folder, const char* name) {
  if (!isAsideName(name)) return false;
  int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat held {};
  struct stat named {};
  // Locked at once: no process holds it. It is removed only while the name is
  // still this very file, so a copy that a run has just made under a name freed
  // meanwhile is never taken for a leftover (the run checks the same on its side).
  const bool removed =
      fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
      named.st_ino == held.st_ino && unlinkat(folder, name, 0) == 0;
  ::close(fd);
  return removed;
}

// The names in the folder open as `folder`, but "." and "..".
std::vector<std::string> namesIn(int folder) {
  std::vector<std::string> names;
  // A descriptor of its own, read from its start.
  const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
  if (listing == nullptr) {
    if (listed >= 0) ::close(listed);
    return names;
  }
  while (const dirent* entry = readdir(listing))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.push_back(entry->d_name);
  closedir(listing);
  return names;
}

int removeListedLeftovers(int folder, const std::vector<std::string>& names) {
  int removed = 0;
  for (const std::string& name : names)
    if (removeIfLeftover(folder, name.c_str())) ++removed;
  return removed;
}

// The user's spare folder in the folder open as `folder`: what killed runs left in it,
// and the folder itself once empty. Where anything else holds its name, the user's
// copies that found every slot taken have drawn names beside the slots: the folder is
// listed for them unless `listed` (the caller went through its listing already).
int sweepSpareFolder(int folder, bool listed) {
  const std::string name = spareFolderName();
  const int spare = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (spare < 0 && errno == ENOENT) return 0;  // the common case: one look-up
  if (spare < 0 || !isOwnSpareFolder(spare)) {
    if (spare >= 0) ::close(spare);
    return listed ? 0 : removeListedLeftovers(folder, namesIn(folder));
  }
  int removed = 0;
  for (const std::string& entry : namesIn(spare))
    if (removeIfLeftover(spare, entry.c_str()) || removeDeadPlacement(folder, spare, entry.c_str()))
      ++removed;
  ::close(spare);
  // Fails while anything is left in it (ENOTEMPTY): a copy or a record still held.
  unlinkat(folder, name.c_str(), AT_REMOVEDIR);
  return removed;
}

}  // namespace

int removeLeftoverAsides(const std::string& directory) {
  const int folder = openFolder(directory);
  if (folder < 0 && folder != AT_FDCWD) return 0;
  int removed = 0;
  struct stat entry {};
  for (unsigned slot = 0; slot < AsideSlots; ++slot) {
    const std::string name = asideName(slot);
    // A name looked up is far cheaper than one opened, and most slots are free.
    if (fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
        removeIfLeftover(folder, name.c_str()))
      ++removed;
  }
  removed += sweepSpareFolder(folder, false);
  closeFolder(folder);
  return removed;
}

int removeLeftoverAsides(const std::string& directory, const std::vector<std::string>& names) {
  // A listing with no copy's name and not the spare folder's (a folder the run made
  // itself holds none) leaves nothing to look at: the folder is not even opened.
  const std::string spare = spareFolderName();
  if (std::none_of(names.begin(), names.end(), [&](const std::string& name) {
        return name == spare || isAsideName(name.c_str());
      }))
    return 0;
  const int folder = openFolder(directory);
  if (folder < 0 && folder != AT_FDCWD) return 0;
  int removed = 0;
  for (const std::string& name : names)
    if (isAsideName(name.c_str()) && removeIfLeftover(folder, name.c_str())) ++removed;
  removed += sweepSpareFolder(folder, true);
  closeFolder(folder);
  return removed;
}

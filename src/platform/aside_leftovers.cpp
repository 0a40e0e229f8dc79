#include "platform/aside_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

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

}  // namespace

std::string asideNameIn(const std::string& directory, unsigned value) {
  std::string name = directory + "/" + AsidePrefix;
  for (int i = 0; i < AsideLetters; ++i) {
    name += AsideDigits[value % 36];
    value /= 36;
  }
  return name;
}

namespace {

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

}  // namespace

int removeLeftoverAsides(const std::string& directory) {
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return 0;
  const int folder = dirfd(listing);
  int removed = 0;
  while (const dirent* entry = readdir(listing))
    if (removeIfLeftover(folder, entry->d_name)) ++removed;
  closedir(listing);
  return removed;
}

int removeLeftoverAsides(const std::string& directory, const std::vector<std::string>& names) {
  int removed = 0;
  int folder = -1;
  for (const std::string& name : names) {
    if (!isAsideName(name.c_str())) continue;
    if (folder < 0)
      folder = ::open(directory.empty() ? "." : directory.c_str(),
                      O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
    if (folder < 0) return 0;
    if (removeIfLeftover(folder, name.c_str())) ++removed;
  }
  if (folder >= 0) ::close(folder);
  return removed;
}

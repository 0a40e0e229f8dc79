#include "platform/aside_leftovers.h"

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

// `directory` ("" or "." for the current one) open for the look-ups of its copies.
int openFolder(const std::string& directory) {
  return ::open(directory.empty() ? "." : directory.c_str(),
                O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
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

}  // namespace

int removeLeftoverAsides(const std::string& directory) {
  const int folder = openFolder(directory);
  if (folder < 0) return 0;
  int removed = 0;
  struct stat entry {};
  for (unsigned slot = 0; slot < AsideSlots; ++slot) {
    const std::string name = asideName(slot);
    // A name looked up is far cheaper than one opened, and most slots are free.
    if (fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
        removeIfLeftover(folder, name.c_str()))
      ++removed;
  }
  ::close(folder);
  return removed;
}

int removeLeftoverAsides(const std::string& directory, const std::vector<std::string>& names) {
  int removed = 0;
  int folder = -1;
  for (const std::string& name : names) {
    if (!isAsideName(name.c_str())) continue;
    if (folder < 0) folder = openFolder(directory);
    if (folder < 0) return 0;
    if (removeIfLeftover(folder, name.c_str())) ++removed;
  }
  if (folder >= 0) ::close(folder);
  return removed;
}

#include "platform/spare_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::string spareFolderName() {
  // Not a copy's name (".linesweep-" and exactly eight letters or digits).
  return ".linesweep-copies-" + std::to_string(geteuid());
}

std::string spareFolderIn(const std::string& directory) {
  return directory + "/" + spareFolderName();
}

bool isOwnSpareFolder(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool makeSpareFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) {
    // Whatever the umask leaves of it: the user must be able to make files in it.
    if (chmod(path.c_str(), 0700) != 0) {
    }
  } else if (errno != EEXIST) {
    return false;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool own = isOwnSpareFolder(fd);
  ::close(fd);
  return own;
}

void removeSpareFolderIfEmpty(const std::string& path) {
  // Fails while anything is in it (ENOTEMPTY): another run's copy, or a record.
  if (rmdir(path.c_str()) != 0) {
  }
}

#include "platform/path_kind.h"

#include <sys/stat.h>

namespace {

bool isFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool isWrittenPath(const std::string& word) {
  if (word.empty()) return false;
  struct stat info;
  if (lstat(word.c_str(), &info) == 0) return true;
  // The text before a '/' at the start is empty, and names no folder: "/E" stays switches.
  for (std::string::size_type slash = word.find('/', 1); slash != std::string::npos;
       slash = word.find('/', slash + 1))
    if (isFolder(word.substr(0, slash))) return true;
  return false;
}

PathKind pathKindOf(const std::string& path) {
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0) return PathKind::Missing;
  if (S_ISREG(info.st_mode)) return PathKind::RegularFile;
  return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::OtherFile;
}

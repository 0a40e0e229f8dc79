#include "platform/output_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/file_error.h"

namespace {

std::vector<std::string> namesOf(const std::string& path) {
  std::vector<std::string> names;
  std::string::size_type start = 0;
  while (start <= path.size()) {
    std::string::size_type slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) names.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return names;
}

// Closes its descriptor on every way out.
struct FolderFd {
  int fd = -1;
  explicit FolderFd(int opened) : fd(opened) {}
  FolderFd(const FolderFd&) = delete;
  FolderFd& operator=(const FolderFd&) = delete;
  ~FolderFd() {
    if (fd >= 0) ::close(fd);
  }
  void reset(int opened) {
    if (fd >= 0) ::close(fd);
    fd = opened;
  }
};

// An error of the output folder: it meets every later output too.
[[noreturn]] void throwFolderError(int err, const std::string& folder) {
  FileError error = fileErrorFromErrno(err, "creating", folder);
  if (err == ENOTDIR || err == EEXIST || err == ELOOP) error.failure = "Path/File access error";
  throw error;
}

// A file or a link where a folder below the root belongs: the outputs of that folder
// fail, each alone.
[[noreturn]] void throwNotAFolder(const std::string& folder, const char* what) {
  throw FileError{"Path/File access error", "creating", folder, what, ErrorConcerns::OutputName};
}

// The root as the user named it, made where missing (with the folders on its way).
int openRoot(const std::string& root) {
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) return fd;
  if (errno != ENOENT) throwFolderError(errno, root);
  FolderFd at(::open(root[0] == '/' ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (at.fd < 0) throwFolderError(errno, root);
  for (const std::string& name : namesOf(root)) {
    int next = ::openat(at.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (next < 0 && errno == ENOENT) {
      if (::mkdirat(at.fd, name.c_str(), 0777) != 0 && errno != EEXIST)
        throwFolderError(errno, root);
      // Made just now: entered as made, never through a link put there meanwhile.
      next = ::openat(at.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (next < 0) throwFolderError(errno, root);
    at.reset(next);
  }
  const int opened = at.fd;
  at.fd = -1;
  return opened;
}

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

void makeOutputFolder(OutputFolders& folders, const std::string& below) {
  if (folders.ready.count(below) != 0) return;
  FolderFd at(openRoot(folders.root));
  struct stat info {};
  if (fstat(at.fd, &info) != 0) throwFolderError(errno, folders.root);
  folders.rootKnown = true;
  folders.rootDevice = info.st_dev;
  folders.rootInode = info.st_ino;
  folders.ready.insert("");
  std::string made;  // the folders below the root entered so far
  for (const std::string& name : namesOf(below)) {
    made = made.empty() ? name : made + "/" + name;
    const std::string shown = joined(folders.root, made);
    const bool madeNow = ::mkdirat(at.fd, name.c_str(), 0777) == 0;
    if (!madeNow && errno != EEXIST) throwFolderError(errno, shown);
    const int next = ::openat(at.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      // A link opened with O_NOFOLLOW and O_DIRECTORY gives ELOOP or ENOTDIR.
      const int err = errno;
      struct stat entry {};
      if (err == ELOOP ||
          (err == ENOTDIR && fstatat(at.fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(entry.st_mode)))
        throwNotAFolder(shown, "a symbolic link, not followed");
      if (err == ENOTDIR) throwNotAFolder(shown, "not a folder");
      throwFolderError(err, shown);
    }
    at.reset(next);
    // The outputs are made by path: the path must still lead to the folder entered.
    struct stat entered {};
    struct stat named {};
    if (fstat(at.fd, &entered) != 0 || ::stat(shown.c_str(), &named) != 0 ||
        entered.st_dev != named.st_dev || entered.st_ino != named.st_ino)
      throwNotAFolder(shown, "changed while it was entered");
    folders.ready.insert(made);
    if (madeNow) folders.madeEmpty.insert(made);
  }
}

bool isOutputRoot(OutputFolders& folders, const std::string& path) {
  if (folders.root.empty()) return false;
  if (!folders.rootKnown) {
    struct stat info {};
    if (::stat(folders.root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    folders.rootKnown = true;
    folders.rootDevice = info.st_dev;
    folders.rootInode = info.st_ino;
  }
  struct stat info {};
  if (::stat(path.empty() ? "." : path.c_str(), &info) != 0) return false;
  return info.st_dev == folders.rootDevice && info.st_ino == folders.rootInode;
}

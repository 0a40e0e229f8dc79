#include "platform/file_output.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/dos_lookup.h"
#include "platform/file_error.h"
#include "platform/stop_signal.h"

namespace {

// A hidden name, so that no search of the directory ever finds a copy in progress.
std::string asideName(const std::string& directory, unsigned value) {
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string name = directory + "/.linesweep-";
  for (int i = 0; i < 8; ++i) {
    name += digits[value % 36];
    value /= 36;
  }
  return name;
}

// Puts `from` at `to` without replacing anything that holds `to`.
int renameNoReplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // A file system without the flag: a hard link fails when the name is taken.
  if (link(from, to) != 0) return -1;
  unlink(from);
  return 0;
}

}  // namespace

FileHandle createOutputAside(const std::string& dosName, const FileHandle& input,
                             OutputAside& aside, bool bareName) {
  aside = OutputAside{dosName, {}, {}, false};
  if (!bareName && hasDrivePrefix(dosName)) throw pathNotFoundError("creating", dosName);
  aside.finalPath = bareName ? resolveBareName(dosName) : resolveDosName(dosName);
  struct stat inputInfo {};
  if (fstat(input.fd, &inputInfo) != 0) throw fileErrorFromErrno(errno, "reading", input.name);

  struct stat entry {};
  struct stat target {};
  bool taken = lstat(aside.finalPath.c_str(), &entry) == 0;
  // A name the system will not say is free counts as taken: nothing is replaced unasked.
  aside.replaces = taken || (errno != ENOENT && errno != ENOTDIR);
  bool regular = taken && S_ISREG(entry.st_mode);
  if (taken && stat(aside.finalPath.c_str(), &target) == 0) {
    if (target.st_dev == inputInfo.st_dev && target.st_ino == inputInfo.st_ino)
      throw FileError{"File already open", "creating", dosName, ""};
    if (S_ISDIR(target.st_mode)) throw fileErrorFromErrno(EISDIR, "creating", dosName);
  }
  // A file the user may not write is not replaced either, as when it was written in
  // place: its mode still says who may change it.
  if (regular && faccessat(AT_FDCWD, aside.finalPath.c_str(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM || errno == EROFS))
    throw fileErrorFromErrno(errno, "creating", dosName);

  std::string directory = directoryPartOf(aside.finalPath);
  if (directory.empty()) directory = ".";
  struct stat directoryInfo {};
  if (stat(directory.c_str(), &directoryInfo) != 0 || !S_ISDIR(directoryInfo.st_mode))
    throw pathNotFoundError("creating", dosName);

  const mode_t mode = inputInfo.st_mode & 0777;
  std::random_device seed;
  std::minstd_rand next(seed());
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    std::string path = asideName(directory, static_cast<unsigned>(next()));
    fd = ::open(path.c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0) {
      aside.asidePath = path;
      break;
    }
    if (errno == EINTR) {
      throwIfStopped();
      continue;
    }
    if (errno != EEXIST || attempt > 100) throw fileErrorFromErrno(errno, "creating", dosName);
  }
  if (regular) {
    // A replaced output keeps what it was: its owner where the system allows it (root
    // replacing a user's file), and its own mode, set after the owner, which may
    // clear the set-id bits.
    if (fchown(fd, entry.st_uid, entry.st_gid) != 0) {
      // Not allowed for an ordinary user: the new file is the user's own.
    }
    if (fchmod(fd, entry.st_mode & 07777) != 0) {
      // The umasked mode stays; the file is the user's own either way.
    }
  }
  return FileHandle{fd, dosName};
}

void settleOutput(OutputAside& aside) {
  if (aside.asidePath.empty()) return;
  int result = aside.replaces ? ::rename(aside.asidePath.c_str(), aside.finalPath.c_str())
                              : renameNoReplace(aside.asidePath.c_str(), aside.finalPath.c_str());
  if (result == 0) {
    aside.asidePath.clear();
    noteCreatedName(aside.finalPath);
    return;
  }
  int err = errno;
  ::unlink(aside.asidePath.c_str());
  aside.asidePath.clear();
  // Another program made the name meanwhile: its file stays, never replaced unasked.
  FileError error = fileErrorFromErrno(err, "creating", aside.name);
  if (err == EEXIST) error.failure = "Path/File access error";
  throw error;
}

void abandonOutput(OutputAside& aside) {
  if (aside.asidePath.empty()) return;
  if (aside.replaces || renameNoReplace(aside.asidePath.c_str(), aside.finalPath.c_str()) != 0)
    ::unlink(aside.asidePath.c_str());
  else
    noteCreatedName(aside.finalPath);
  aside.asidePath.clear();
}

void discardOutput(OutputAside& aside) {
  if (aside.asidePath.empty()) return;
  ::unlink(aside.asidePath.c_str());
  aside.asidePath.clear();
}

void keepModificationTime(const std::string& inputPath, const OutputAside& aside) {
  struct stat input {};
  if (stat(inputPath.c_str(), &input) != 0) throw fileErrorFromErrno(errno, "reading", inputPath);
  // The access time is left as it is: only the date of the text is the input's.
  const struct timespec times[2] = {{0, UTIME_OMIT}, input.st_mtim};
  if (utimensat(AT_FDCWD, aside.finalPath.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw fileErrorFromErrno(errno, "dating", aside.name);
}

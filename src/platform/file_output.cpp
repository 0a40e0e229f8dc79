#include "platform/file_output.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>

#include "platform/aside_leftovers.h"
#include "platform/dos_lookup.h"
#include "platform/file_error.h"
#include "platform/kept_attributes.h"
#include "platform/stop_signal.h"

namespace {

// Drawn once a process: a random device per output costs a system call or more a file.
unsigned nextAsideValue() {
  static std::minstd_rand next([] {
    std::random_device seed;
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return seed() ^ static_cast<unsigned>(now) ^ (static_cast<unsigned>(getpid()) << 16);
  }());
  return static_cast<unsigned>(next());
}

// The leftovers of killed runs go the first time the run writes in a directory, once
// it is known to be one: throws "Path not found" for a name that is not.
void sweepOnce(const std::string& directory, const std::string& shownName,
               DirectoryListings* listings) {
  if (listings != nullptr && listings->swept.count(directory) != 0) return;
  struct stat directoryInfo {};
  if (stat(directory.c_str(), &directoryInfo) != 0 || !S_ISDIR(directoryInfo.st_mode))
    throw pathNotFoundError("creating", shownName);
  if (listings != nullptr) listings->swept.insert(directory);
  // The run's listing of the folder, where it has one, is read for every copy that
  // killed runs left (they were there before this run listed it); else the slots are
  // looked up, as a folder of thousands of names costs milliseconds to list.
  if (auto names = listedNamesBeginning(listings, directory, "."))  // the copies' names are hidden
    removeLeftoverAsides(directory, *names);
  else
    removeLeftoverAsides(directory);
}

// The copy is still under its name once this run holds its lock: a sweeper removes a
// copy only while it holds the lock itself, so a copy a sweeper took first has no
// name left by the time the lock is had.
bool stillNamed(int fd) {
  struct stat held {};
  return fstat(fd, &held) == 0 && held.st_nlink > 0;
}

// The output name means the input itself (links included).
bool isInput(const OutputAside& aside, const struct stat& target) {
  return target.st_dev == aside.inputDevice && target.st_ino == aside.inputInode;
}

// An error that the output's own name explains, not its folder.
FileError outputNameError(int err, const OutputAside& aside) {
  FileError error = fileErrorFromErrno(err, "creating", aside.name);
  error.concerns = ErrorConcerns::OutputName;
  return error;
}

// Throws unless the entry at the output name may be replaced by this user: never the
// input itself, never a folder, never a file the user may not write.
void checkReplaceable(const OutputAside& aside) {
  struct stat entry {};
  struct stat target {};
  bool taken = lstat(aside.finalPath.c_str(), &entry) == 0;
  if (taken && stat(aside.finalPath.c_str(), &target) == 0) {
    if (isInput(aside, target))
      throw FileError{"File already open", "creating", aside.name, "", ErrorConcerns::Input};
    if (S_ISDIR(target.st_mode)) throw outputNameError(EISDIR, aside);
  }
  // Its mode still says who may change it, as when it was written in place. A
  // read-only file system is the folder's, and meets every later output too.
  if (taken && S_ISREG(entry.st_mode) &&
      faccessat(AT_FDCWD, aside.finalPath.c_str(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM || errno == EROFS)) {
    if (errno == EROFS) throw fileErrorFromErrno(errno, "creating", aside.name);
    throw outputNameError(errno, aside);
  }
}

// A failed rename that the output's name alone explains: the name is a folder, too
// long, or held by a file of another user in a sticky folder.
bool renameFailsForTheName(int err) {
  return err == EISDIR || err == ENAMETOOLONG || err == ENOTEMPTY || err == EEXIST ||
         err == EPERM || err == EBUSY || err == ELOOP;
}

// Where neither rename without replacing nor a hard link works: the name is made
// with O_EXCL and the copy's bytes copied into it. Returns 0, EEXIST when the name is
// taken, or the errno of the failure; on a failure or a stop the name is removed.
int copyIntoFreeName(const OutputAside& aside) {
  int from = ::open(aside.asidePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (from < 0) return errno;
  int to = ::open(aside.finalPath.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (to < 0) {
    int err = errno;
    ::close(from);
    return err;
  }
  int err = 0;
  bool stopped = false;
  char block[1 << 16];
  for (;;) {
    if (StopSignal.load(std::memory_order_relaxed) != 0) {
      stopped = true;
      break;
    }
    ssize_t got = ::read(from, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) err = errno;
      break;
    }
    for (ssize_t done = 0; done < got && err == 0;) {
      ssize_t put = ::write(to, block + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0)
        err = errno;
      else
        done += put;
    }
    if (err != 0) break;
  }
  ::close(from);
  if (!stopped && err == 0 && fchmod(to, aside.newMode) != 0) err = errno;
  if (::close(to) != 0 && err == 0 && errno != EINTR) err = errno;
  if (stopped || err != 0) {
    ::unlink(aside.finalPath.c_str());
    if (stopped) throwIfStopped();
    return err;
  }
  return 0;
}

// Puts the copy at the output name only while the name is free. Returns 0, EEXIST
// when another entry holds the name, or the errno of another failure.
int placeNewOutput(const OutputAside& aside) {
  const char* from = aside.asidePath.c_str();
  const char* to = aside.finalPath.c_str();
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  // A file system without the flag: a hard link fails when the name is taken.
  if (link(from, to) == 0) {
    ::unlink(from);
    return 0;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EMLINK) return errno;
  int err = copyIntoFreeName(aside);
  if (err == 0) ::unlink(from);
  return err;
}

// The folder the output goes in, "." for the current one.
std::string folderOf(const std::string& path) {
  std::string folder = directoryPartOf(path);
  return folder.empty() ? std::string(".") : folder;
}

void forgetCopy(OutputAside& aside) {
  if (aside.lockFd >= 0) ::close(aside.lockFd);
  aside.lockFd = -1;
  aside.asidePath.clear();
}

}  // namespace

FileHandle createOutputAside(const std::string& path, const FileHandle& input, OutputAside& aside,
                             OutputPlacement placement, const std::string& shownName,
                             DirectoryListings* listings) {
  abandonOutput(aside);
  aside = OutputAside{};
  const std::string& shown = shownName.empty() ? path : shownName;  // for messages
  aside.name = shown;
  aside.replaces = placement == OutputPlacement::Replace;
  aside.finalPath = path;
  struct stat inputInfo {};
  if (fstat(input.fd, &inputInfo) != 0) throw fileErrorFromErrno(errno, "reading", input.name);
  aside.inputDevice = inputInfo.st_dev;
  aside.inputInode = inputInfo.st_ino;
  aside.newMode = lessUmask(inputInfo.st_mode & 0777);
  if (aside.replaces) checkReplaceable(aside);

  const std::string directory = folderOf(aside.finalPath);
  sweepOnce(directory, shown, listings);

  // Private until it is complete; it gets its final mode just before the rename.
  // The first free slot, so that the next run finds it should this one be killed.
  for (unsigned attempt = 0;; ++attempt) {
    std::string path = asideNameIn(directory, attempt < AsideSlots ? attempt : nextAsideValue());
    int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
      if (errno == EINTR) {
        throwIfStopped();
        continue;
      }
      // The folder, known to be one when first met, went away or became a file.
      if (errno == ENOENT || errno == ENOTDIR) throw pathNotFoundError("creating", shown);
      if (errno != EEXIST || attempt > AsideSlots + 100)
        throw fileErrorFromErrno(errno, "creating", shown);
      continue;
    }
    // Locked at once, and still under its name once locked: a sweeper that took the
    // lock in between removes it, and another name is drawn.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !stillNamed(fd)) {
      int err = errno;
      ::close(fd);
      if (attempt > AsideSlots + 100) throw fileErrorFromErrno(err, "creating", shown);
      continue;
    }
    // The writer closes its descriptor before the rename; the duplicate keeps the
    // lock (it belongs to the open file, shared by both) until the copy is settled.
    aside.lockFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (aside.lockFd < 0) {
      int err = errno;
      ::close(fd);
      ::unlink(path.c_str());
      throw fileErrorFromErrno(err, "creating", shown);
    }
    aside.asidePath = path;
    return FileHandle{fd, shown};
  }
}

SettleResult settleOutput(OutputAside& aside) {
  if (aside.asidePath.empty()) return SettleResult::Placed;
  int err = 0;
  try {
    if (aside.replaces) {
      checkReplaceable(aside);
      // A link or nothing at the name: the copy is a new file, with a new file's mode.
      if (!keepAttributesOf(aside.finalPath, aside.lockFd).found)
        fchmod(aside.lockFd, aside.newMode);
      if (::rename(aside.asidePath.c_str(), aside.finalPath.c_str()) != 0) err = errno;
    } else {
      if (fchmod(aside.lockFd, aside.newMode) != 0) {
        // The copy stays 0600: narrower, never wider than asked.
      }
      err = placeNewOutput(aside);
      // Another program made the name meanwhile: only the user may replace it.
      if (err == EEXIST) return SettleResult::NameTaken;
    }
  } catch (...) {
    abandonOutput(aside);
    throw;
  }
  if (err != 0) {
    abandonOutput(aside);
    if (renameFailsForTheName(err)) throw outputNameError(err, aside);
    throw fileErrorFromErrno(err, "creating", aside.name);
  }
  forgetCopy(aside);
  return SettleResult::Placed;
}

void abandonOutput(OutputAside& aside) {
  if (!aside.asidePath.empty()) ::unlink(aside.asidePath.c_str());
  forgetCopy(aside);
}

void keepModificationTime(const std::string& inputPath, const OutputAside& aside) {
  struct stat input {};
  if (stat(inputPath.c_str(), &input) != 0) throw fileErrorFromErrno(errno, "reading", inputPath);
  // The access time is left as it is: only the date of the text is the input's.
  const struct timespec times[2] = {{0, UTIME_OMIT}, input.st_mtim};
  if (utimensat(AT_FDCWD, aside.finalPath.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw fileErrorFromErrno(errno, "dating", aside.name);
}

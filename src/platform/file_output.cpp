#include "platform/file_output.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "platform/aside_leftovers.h"
#include "platform/aside_lock.h"
#include "platform/dos_lookup.h"
#include "platform/file_error.h"
#include "platform/interrupted_call.h"
#include "platform/kept_attributes.h"
#include "platform/placeholder_output.h"
#include "platform/spare_folder.h"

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
  // A folder the run's look-ups met is one; a folder gone since is met by the copy's
  // creation, which tells the same.
  struct stat directoryInfo {};
  if ((listings == nullptr || !knownFolder(*listings, directory)) &&
      (stat(directory.c_str(), &directoryInfo) != 0 || !S_ISDIR(directoryInfo.st_mode)))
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
  return placeOverPlaceholder(aside.asidePath, aside.finalPath);
}

// The folder the output goes in, "." for the current one.
std::string folderOf(const std::string& path) {
  std::string folder = directoryPartOf(path);
  return folder.empty() ? std::string(".") : folder;
}

// The copy's name is gone (settled or removed): its lock goes, and the spare folder
// it was made in, once nothing else is left there.
void forgetCopy(OutputAside& aside) {
  if (aside.lockFd >= 0) ::close(aside.lockFd);  // an unnamed copy goes with it
  aside.lockFd = -1;
  aside.closesWriter = false;
  aside.unnamed = false;
  if (!aside.asidePath.empty() && folderOf(aside.asidePath) != folderOf(aside.finalPath))
    removeSpareFolderIfEmpty(folderOf(aside.asidePath));
  aside.asidePath.clear();
}

// Where the copy of attempt `attempt` goes: the slots first, then a drawn name in the
// spare folder (made when first needed), or beside the slots where the spare folder's
// name holds anything but the user's own folder.
std::string asideCandidate(const std::string& directory, unsigned attempt, int& spareUsable) {
  if (attempt < AsideSlots) return asideNameIn(directory, attempt);
  const std::string spare = spareFolderIn(directory);
  if (spareUsable < 0) spareUsable = makeSpareFolder(spare) ? 1 : 0;
  return asideNameIn(spareUsable != 0 ? spare : directory, nextAsideValue());
}

// The unnamed copy open as `fd` linked in at `target`: 0, or the errno (EEXIST where
// the name is taken). By the descriptor itself where the kernel allows it to anyone
// who opened the file (no path to walk), else through /proc, as older kernels keep
// the first to a privilege; what the run learnt goes in `listings`.
int linkUnnamed(int fd, const std::string& target, DirectoryListings* listings) {
  // In the folder the run holds open, the name alone: its path is not walked again.
  int folder = AT_FDCWD;
  std::string name;
  if (listings != nullptr && listings->outputFolder.fd >= 0 &&
      listings->outputFolder.path == folderOf(target)) {
    folder = listings->outputFolder.fd;
    name = namePartOf(target);
  }
  const char* to = folder == AT_FDCWD ? target.c_str() : name.c_str();
  const int byDescriptor = listings != nullptr ? listings->descriptorLinks : -1;
  if (byDescriptor != 0) {
    if (linkat(fd, "", folder, to, AT_EMPTY_PATH) == 0) {
      if (listings != nullptr) listings->descriptorLinks = 1;
      return 0;
    }
    // A taken name, or a failure /proc would meet too once links by descriptor are
    // known to work, is the answer.
    if (errno == EEXIST || byDescriptor == 1) return errno;
  }
  if (listings != nullptr && listings->procFdLinks == 0) return EOPNOTSUPP;
  char source[40];
  std::snprintf(source, sizeof source, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, source, folder, to, AT_SYMLINK_FOLLOW) != 0) {
    const int err = errno;
    // Asked only here, where it is needed: without /proc the copy cannot be linked at
    // all, which its caller takes as a file system without links (the copy is named
    // by copying), and the run's later copies are named from the start.
    if (err != ENOENT || access("/proc/self/fd", X_OK) == 0) return err;
    if (listings != nullptr) {
      listings->procFdLinks = 0;
      listings->outputFolder.unnamedCopies = false;
    }
    return EOPNOTSUPP;
  }
  if (listings != nullptr) {
    listings->descriptorLinks = 0;
    listings->procFdLinks = 1;
  }
  return 0;
}

// The run holds no folder open.
void forgetHeldFolder(DirectoryListings& listings) {
  if (listings.outputFolder.fd >= 0) ::close(listings.outputFolder.fd);
  listings.outputFolder.fd = -1;
  listings.outputFolder.path.clear();
}

// A new file in `directory` takes its mode from the umask alone: the folder has no
// default ACL (or its file system keeps none). Asked once a folder where the run's
// listings are at hand; false where it cannot be told.
bool umaskGivesMode(const std::string& directory, DirectoryListings* listings) {
  if (listings != nullptr) {
    auto known = listings->umaskModes.find(directory);
    if (known != listings->umaskModes.end()) return known->second;
  }
  const bool plain = getxattr(directory.c_str(), "system.posix_acl_default", nullptr, 0) < 0 &&
                     (errno == ENODATA || errno == ENOTSUP);
  if (listings != nullptr) listings->umaskModes.emplace(directory, plain);
  return plain;
}

// The file system of `directory` reports nothing at a close (it keeps no flush of its
// own): the local disks' and tmpfs. Only there may the writer's close wait until the
// copy is linked in; a network or user-space file system may tell of a failed write
// at a close, which must be heard before the copy takes the output's name.
bool closeTellsNothing(const std::string& directory) {
  struct statfs fs {};
  if (statfs(directory.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC: return true;
    default: return false;
  }
}

// Unnamed copies can be made in `directory` and linked in: the folder's file system
// reports nothing at a close, it has not refused an unnamed file, and the run has not
// found its copies unlinkable (no link by descriptor, no /proc: see linkUnnamed).
bool unnamedCopiesIn(const std::string& directory, DirectoryListings* listings) {
  if (listings != nullptr && listings->namedCopiesOnly.count(directory) != 0) return false;
  if (listings != nullptr && listings->procFdLinks == 0 && listings->descriptorLinks != 1)
    return false;
  if (closeTellsNothing(directory)) return true;
  if (listings != nullptr) listings->namedCopiesOnly.insert(directory);
  return false;
}

// What the run knows of the folder of a new output: its descriptor (-1 where it names
// the folder by its path) and whether a copy there is unnamed and made with its mode.
struct NewOutputFolder {
  int fd = -1;
  bool unnamedCopies = false;
  bool umaskGivesMode = false;
};

// The folder `directory` of a new output, held in the run's listings (in place of the
// folder held before): what the run asks of a folder is asked at its first output
// there, and its descriptor is opened at the second (a run of one file there spends
// no open on it).
NewOutputFolder newOutputFolder(const std::string& directory, DirectoryListings* listings) {
  if (listings == nullptr) {
    const bool unnamed = unnamedCopiesIn(directory, nullptr);
    return {-1, unnamed, unnamed && umaskGivesMode(directory, nullptr)};
  }
  HeldFolder& held = listings->outputFolder;
  if (held.path != directory) {
    forgetHeldFolder(*listings);
    held.path = directory;
    held.unnamedCopies = unnamedCopiesIn(directory, listings);
    held.umaskGivesMode = held.unnamedCopies && umaskGivesMode(directory, listings);
    return {-1, held.unnamedCopies, held.umaskGivesMode};
  }
  if (held.fd < 0 && held.unnamedCopies)
    held.fd = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return {held.fd, held.unnamedCopies, held.umaskGivesMode};
}

// An O_TMPFILE open that says the file system (or the kernel) makes no unnamed files.
bool unnamedUnsupported(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

// What a copy is when made: an empty regular file.
FileFacts madeCopyFacts() {
  FileFacts made;
  made.known = true;
  made.regular = true;
  return made;
}

// The umask, read once a run where the run's listings are at hand (reading it means
// setting it twice).
mode_t runUmask(DirectoryListings* listings) {
  if (listings == nullptr) return 0777 & ~lessUmask(0777);
  if (listings->umaskBits < 0) listings->umaskBits = static_cast<int>(0777 & ~lessUmask(0777));
  return static_cast<mode_t>(listings->umaskBits);
}

// Dates the copy (/K) with the input's modification time; the access time is left as
// it is: only the date of the text is the input's. Returns 0 or the errno.
int dateCopy(const OutputAside& aside) {
  if (!aside.keepsDate) return 0;
  const struct timespec times[2] = {{0, UTIME_OMIT}, aside.inputTime};
  return futimens(aside.lockFd, times) == 0 ? 0 : errno;
}

// Creates the copy under a hidden name in `directory` (the first free slot, so that
// the next run finds it should this one be killed), locked, and sets `aside`'s copy
// to it; returns the writer's handle. Throws FileError with nothing left behind.
FileHandle createNamedCopy(const std::string& directory, const std::string& shown,
                           OutputAside& aside) {
  // Private until it is complete; it gets its final mode just before the rename.
  // The first free slot, so that the next run finds it should this one be killed.
  int spareUsable = -1;  // not yet looked at
  for (unsigned attempt = 0;; ++attempt) {
    const bool lastAttempt = attempt > AsideSlots + 100;
    const std::string path = asideCandidate(directory, attempt, spareUsable);
    const int fd = retryInterrupted([&] {
      return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                    0600);
    });
    if (fd < 0) {
      const int err = errno;
      const bool inSpare = folderOf(path) != directory;
      // A sweep removed the empty spare folder meanwhile: it is made again.
      if (err == ENOENT && inSpare && !lastAttempt) {
        spareUsable = -1;
        continue;
      }
      // The folder, known to be one when first met, went away or became a file.
      if (err == ENOENT || err == ENOTDIR) throw pathNotFoundError("creating", shown);
      if (err != EEXIST || lastAttempt) throw fileErrorFromErrno(err, "creating", shown);
      continue;
    }
    // Locked at once, and still under its name once locked: a sweeper that took the
    // lock in between removes it, and another name is drawn. Where the file system
    // keeps no locks, the copy goes without: no sweep can take it for a leftover
    // either, as none can lock it.
    const AsideLock lock = lockAside(fd);
    if (lock == AsideLock::Held || !stillNamed(fd)) {
      ::close(fd);
      if (lastAttempt) throw fileErrorFromErrno(EWOULDBLOCK, "creating", shown);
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
    return FileHandle{fd, shown, madeCopyFacts()};
  }
}

// A link that the file system refuses (no hard links there, or a limit on them).
bool linkRefused(int err) { return err == EPERM || err == EOPNOTSUPP || err == EMLINK; }

// Where the unnamed copy cannot be linked to a name: its bytes, mode and date go to a
// new named copy, which takes its place in `aside`. Returns 0 or the errno; throws
// FileError where the named copy cannot be made.
int nameByCopying(OutputAside& aside) {
  struct stat unnamed {};
  if (fstat(aside.lockFd, &unnamed) != 0) return errno;
  OutputAside named;
  named.name = aside.name;
  named.finalPath = aside.finalPath;
  FileHandle out = createNamedCopy(folderOf(aside.finalPath), aside.name, named);
  std::vector<char> block(1 << 20);
  int err = 0;
  for (off_t at = 0; err == 0;) {
    const ssize_t got = pread(aside.lockFd, block.data(), block.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      err = got < 0 ? errno : 0;
      break;
    }
    const size_t put = writeBytes(out, block.data(), static_cast<size_t>(got));
    if (put != static_cast<size_t>(got)) err = ENOSPC;
    at += got;
  }
  const struct timespec times[2] = {unnamed.st_atim, unnamed.st_mtim};
  if (err == 0 &&
      (fchmod(named.lockFd, unnamed.st_mode & 07777) != 0 || futimens(named.lockFd, times) != 0))
    err = errno;
  try {
    if (err == 0) closeWrittenFile(out);
  } catch (...) {
    abandonOutput(named);
    throw;
  }
  closeFile(out);
  if (err != 0) {
    abandonOutput(named);
    return err;
  }
  ::close(aside.lockFd);  // the unnamed copy goes
  aside.lockFd = std::exchange(named.lockFd, -1);
  aside.closesWriter = false;  // the named copy's writer closed its own
  aside.asidePath = std::exchange(named.asidePath, {});
  aside.unnamed = false;
  return 0;
}

// Gives the unnamed copy a hidden name among the slots' (locked first, so that no
// sweep takes it for a leftover), where it waits for the user's answer or the rename
// as a named copy does; by copying it where the file system refuses the link. Returns
// 0 or the errno.
int nameUnnamedCopy(OutputAside& aside) {
  lockAside(aside.lockFd);  // no other process can reach the file to hold its lock
  const std::string directory = folderOf(aside.finalPath);
  int spareUsable = -1;
  for (unsigned attempt = 0; attempt <= AsideSlots + 100; ++attempt) {
    const std::string path = asideCandidate(directory, attempt, spareUsable);
    const int err = linkUnnamed(aside.lockFd, path, aside.listings);
    if (err == 0) {
      aside.asidePath = path;
      aside.unnamed = false;
      return 0;
    }
    if (err == ENOENT && folderOf(path) != directory) {
      spareUsable = -1;  // a sweep removed the empty spare folder meanwhile
      continue;
    }
    if (linkRefused(err)) return nameByCopying(aside);
    if (err != EEXIST) return err;
  }
  return EEXIST;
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
  FileFacts inputFacts = input.facts;  // as the input's open told them
  if (!inputFacts.known) {
    struct stat inputInfo {};
    if (fstat(input.fd, &inputInfo) != 0) throw fileErrorFromErrno(errno, "reading", input.name);
    inputFacts = factsOf(inputInfo);
  }
  aside.inputDevice = inputFacts.device;
  aside.inputInode = inputFacts.inode;
  aside.inputTime = inputFacts.modified;
  aside.newMode = (inputFacts.mode & 0777) & ~runUmask(listings);
  if (aside.replaces) checkReplaceable(aside);

  const std::string directory = folderOf(aside.finalPath);
  // The folder the last new output went in was swept then.
  if (listings == nullptr || listings->outputFolder.path != directory)
    sweepOnce(directory, shown, listings);

  aside.listings = listings;
  const NewOutputFolder folder =
      aside.replaces ? NewOutputFolder{} : newOutputFolder(directory, listings);
  if (folder.unnamedCopies) {
    // No other process can reach an unnamed file: where the umask alone decides a new
    // file's mode, the copy is made with its final one, as the open gives it exactly
    // what a change of mode would (a default ACL would give another).
    const mode_t mode = folder.umaskGivesMode ? aside.newMode : 0600;
    constexpr int flags = O_TMPFILE | O_RDWR | O_CLOEXEC | O_NOCTTY;
    int fd = folder.fd >= 0
                 ? retryInterrupted([&] { return ::openat(folder.fd, ".", flags, mode); })
                 : -1;
    // The folder held went away: the path says what is there now.
    if (fd < 0 && (folder.fd < 0 || errno == ENOENT)) {
      if (folder.fd >= 0) forgetHeldFolder(*listings);
      fd = retryInterrupted([&] { return ::open(directory.c_str(), flags, mode); });
    }
    if (fd >= 0) {
      aside.madeWithMode = folder.umaskGivesMode;
      // One descriptor serves the writer and the copy (read and write: it is read back
      // where the file system refuses the link, see nameByCopying). The writer lets it
      // go; it is closed once the copy is linked in, or removed, which its file system
      // allows as it reports nothing at a close.
      aside.lockFd = fd;
      aside.closesWriter = true;
      aside.unnamed = true;
      FileHandle written{fd, shown, madeCopyFacts()};
      written.closedByAside = true;
      return written;
    }
    // An open interrupted every time is told as it is; a file system without unnamed
    // files is remembered; any other failure is met again, and told as usual, by the
    // named copy tried next.
    if (errno == EINTR) throw fileErrorFromErrno(errno, "creating", shown);
    if (unnamedUnsupported(errno) && listings != nullptr) {
      listings->namedCopiesOnly.insert(directory);
      if (listings->outputFolder.path == directory) listings->outputFolder.unnamedCopies = false;
    }
  }

  return createNamedCopy(directory, shown, aside);
}

SettleResult settleOutput(OutputAside& aside) {
  if (aside.asidePath.empty() && !aside.unnamed) return SettleResult::Placed;
  int err = 0;
  int dated = 0;
  try {
    if (aside.replaces && aside.unnamed) err = nameUnnamedCopy(aside);  // renamed over the old
    if (err != 0) {
      // The copy could not be named: it goes, as a failed rename's does.
    } else if (aside.replaces) {
      checkReplaceable(aside);
      // A link or nothing at the name: the copy is a new file, with a new file's mode.
      if (!keepAttributesOf(aside.finalPath, aside.lockFd).found)
        fchmod(aside.lockFd, aside.newMode);
      dated = dateCopy(aside);
      if (dated == 0 && ::rename(aside.asidePath.c_str(), aside.finalPath.c_str()) != 0)
        err = errno;
    } else {
      if (!aside.madeWithMode && fchmod(aside.lockFd, aside.newMode) != 0) {
        // The copy stays 0600: narrower, never wider than asked.
      }
      dated = dateCopy(aside);
      if (dated == 0 && aside.unnamed) {
        err = linkUnnamed(aside.lockFd, aside.finalPath, aside.listings);
        // No links there: the copy is named, and goes in as a named one does.
        if (linkRefused(err)) err = nameUnnamedCopy(aside);
        if (err == 0 && !aside.unnamed) err = placeNewOutput(aside);
      } else if (dated == 0) {
        err = placeNewOutput(aside);
      }
      // Another program made the name meanwhile: only the user may replace it. The
      // copy waits under a name of its own for the answer.
      if (err == EEXIST) {
        err = aside.unnamed ? nameUnnamedCopy(aside) : 0;
        if (err == 0) return SettleResult::NameTaken;
      }
    }
  } catch (...) {
    abandonOutput(aside);
    throw;
  }
  if (dated != 0) {
    abandonOutput(aside);
    throw fileErrorFromErrno(dated, "dating", aside.name);
  }
  if (err != 0) {
    abandonOutput(aside);
    if (renameFailsForTheName(err)) throw outputNameError(err, aside);
    throw fileErrorFromErrno(err, "creating", aside.name);
  }
  // The writer's close, where the copy's descriptor was its writer's too.
  const int closed =
      aside.closesWriter && ::close(std::exchange(aside.lockFd, -1)) != 0 ? errno : 0;
  forgetCopy(aside);
  if (closed != 0 && closed != EINTR) throw fileErrorFromErrno(closed, "writing", aside.name);
  return SettleResult::Placed;
}

void abandonOutput(OutputAside& aside) {
  if (!aside.asidePath.empty()) ::unlink(aside.asidePath.c_str());
  forgetCopy(aside);
}

#include "platform/placeholder_output.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <string_view>

#include "platform/aside_lock.h"
#include "platform/spare_folder.h"

namespace {

constexpr char RecordMark = '=';

// The calls here are part of putting a complete output in place, or of a sweep:
// neither is cut short by a stop, which the caller sees once the output is placed.
template <typename Call>
auto retryQuietly(Call call) -> decltype(call()) {
  for (int tries = 1;; ++tries) {
    auto result = call();
    if (result >= 0 || errno != EINTR || tries >= InterruptedCallTries) return result;
  }
}

bool sameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isBefore(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

std::string identityText(const struct stat& made) {
  char text[96];
  snprintf(text, sizeof text, "%ju %ju %jd %ld\n", static_cast<uintmax_t>(made.st_dev),
           static_cast<uintmax_t>(made.st_ino), static_cast<intmax_t>(made.st_ctim.tv_sec),
           static_cast<long>(made.st_ctim.tv_nsec));
  return text;
}

// Whether `entry`, at the name the record `record` (holding `text`) was made for, is
// the placeholder its run made: the very file where the record names it, else an
// empty file of mode 0 of the user's own, made no earlier than the record.
bool isPlaceholder(const struct stat& entry, const struct stat& record, std::string_view text) {
  if (!S_ISREG(entry.st_mode) || entry.st_size != 0 || entry.st_uid != geteuid()) return false;
  if (text.empty())
    return (entry.st_mode & 07777) == 0 && entry.st_nlink == 1 &&
           !isBefore(entry.st_ctim, record.st_ctim);
  uintmax_t device = 0, inode = 0;
  intmax_t seconds = 0;
  long nanoseconds = 0;
  int used = 0;
  const std::string whole(text);
  if (sscanf(whole.c_str(), "%ju %ju %jd %ld\n%n", &device, &inode, &seconds, &nanoseconds,
             &used) != 4 ||
      static_cast<size_t>(used) != whole.size())
    return false;  // not a record this program wrote: nothing is taken on a guess
  return device == static_cast<uintmax_t>(entry.st_dev) &&
         inode == static_cast<uintmax_t>(entry.st_ino) &&
         seconds == static_cast<intmax_t>(entry.st_ctim.tv_sec) &&
         nanoseconds == static_cast<long>(entry.st_ctim.tv_nsec);
}

// A record that this run holds.
struct Record {
  int fd = -1;
  std::string path;
};

void dropRecord(Record& record) {
  if (record.fd < 0) return;
  ::unlink(record.path.c_str());  // held by this run: no sweep has taken it
  ::close(record.fd);
  record.fd = -1;
}

// Removes the record at `spare`/`name` of a run that is gone, with its placeholder.
bool removeDeadRecordAt(const std::string& directory, const std::string& spare,
                        const std::string& name) {
  const int folder = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int spareFd = ::open(spare.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  const bool removed =
      folder >= 0 && spareFd >= 0 && removeDeadPlacement(folder, spareFd, name.c_str());
  if (folder >= 0) ::close(folder);
  if (spareFd >= 0) ::close(spareFd);
  return removed;
}

// Makes and locks the record for the output `base` of `directory`. Its fd is -1 when
// no record can be kept (the spare folder is not the user's alone, the name is too
// long for it), and the output is placed without one; `taken` is set when another
// run's record holds the name, as while that run puts a file there.
Record makeRecord(const std::string& directory, const std::string& base, bool& taken) {
  const std::string spare = spareFolderIn(directory);
  const std::string path = spare + "/" + RecordMark + base;
  for (int tries = 0; tries < 8; ++tries) {
    if (!makeSpareFolder(spare)) return {};
    const int fd = retryQuietly([&] {
      return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                    0600);
    });
    if (fd >= 0) {
      struct stat held {};
      // A sweep that took it before this run's lock removes it: another is made.
      if (lockAside(fd) == AsideLock::Held || fstat(fd, &held) != 0 || held.st_nlink == 0) {
        ::close(fd);
        continue;
      }
      return {fd, path};
    }
    if (errno == ENOENT) continue;  // a sweep removed the empty spare folder meanwhile
    if (errno != EEXIST) return {};
    if (!removeDeadRecordAt(directory, spare, RecordMark + base)) {
      taken = true;
      return {};
    }
  }
  return {};
}

}  // namespace

int placeOverPlaceholder(const std::string& asidePath, const std::string& finalPath) {
  const std::string::size_type slash = finalPath.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string(".")
                                : slash == 0               ? std::string("/")
                                                           : finalPath.substr(0, slash);
  const std::string base = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
  bool taken = false;
  Record record = makeRecord(directory, base, taken);
  if (taken) return EEXIST;

  int err = 0;
  // Mode 0: nothing reads it or writes into it, and it is one of a placeholder's marks.
  const int placeholder = retryQuietly([&] {
    return ::open(finalPath.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0);
  });
  struct stat made {};
  if (placeholder < 0) {
    err = errno;
  } else if (fstat(placeholder, &made) != 0) {
    err = errno;
    ::close(placeholder);
    ::unlink(finalPath.c_str());  // made a moment ago, by this run
  } else {
    if (record.fd >= 0) {
      const std::string text = identityText(made);
      if (pwrite(record.fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
        // The record holds nothing whole; the placeholder's marks still tell it.
        if (ftruncate(record.fd, 0) != 0) {
        }
      }
    }
    ::close(placeholder);
    struct stat now {};
    // A program that writes over names without asking may have put its file there
    // meanwhile: that file stays, and the user is asked.
    if (lstat(finalPath.c_str(), &now) != 0 || !sameEntry(now, made)) {
      err = EEXIST;
    } else if (::rename(asidePath.c_str(), finalPath.c_str()) != 0) {
      err = errno;
      if (lstat(finalPath.c_str(), &now) == 0 && sameEntry(now, made)) ::unlink(finalPath.c_str());
    }
  }
  dropRecord(record);
  removeSpareFolderIfEmpty(spareFolderIn(directory));
  return err;
}

bool isPlacementRecordName(const char* name) { return name[0] == RecordMark && name[1] != '\0'; }

bool removeDeadPlacement(int folder, int spare, const char* name) {
  if (!isPlacementRecordName(name)) return false;
  const int fd = openat(spare, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  struct stat held {};
  // Locked at once: no process holds it, so its run is gone.
  if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
    char text[128];
    const ssize_t got = retryQuietly([&] { return pread(fd, text, sizeof text, 0); });
    const char* output = name + 1;
    struct stat entry {};
    if (got >= 0 && static_cast<size_t>(got) < sizeof text &&
        fstatat(folder, output, &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
        isPlaceholder(entry, held, std::string_view(text, static_cast<size_t>(got))))
      unlinkat(folder, output, 0);
    struct stat named {};
    removed = fstatat(spare, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameEntry(named, held) &&
              unlinkat(spare, name, 0) == 0;
  }
  ::close(fd);
  return removed;
}

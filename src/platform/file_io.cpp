#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"
#include "platform/interrupted_call.h"
#include "platform/stop_signal.h"

FileFacts factsOf(const struct stat& info) {
  return FileFacts{true,        S_ISREG(info.st_mode), info.st_dev,
                   info.st_ino, info.st_mode,          static_cast<int64_t>(info.st_size),
                   info.st_mtim};
}

namespace {

// A missing directory on the way to the file is "Path not found", not "File not found".
FileError openError(int err, const std::string& action, const std::string& shownName,
                    const std::string& path) {
  FileError error = fileErrorFromErrno(err, action, shownName);
  if (err == ENOENT || err == ENOTDIR) {
    std::string::size_type slash = path.rfind('/');
    bool directoryMissing = false;
    if (slash != std::string::npos && slash > 0) {
      struct stat info;
      std::string directory = path.substr(0, slash);
      directoryMissing = stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
    }
    error.failure = failureNameForErrno(err, directoryMissing);
  }
  return error;
}

// Opens `name` in the folder `at` (AT_FDCWD: `name` is the path) without blocking: an
// input that became a fifo or a device after the search is refused below instead of
// holding the run. Returns the descriptor or -1 (errno set).
int openInput(int at, const char* name) {
  return retryInterrupted(
      [&] { return ::openat(at, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666); });
}

// The input open as `fd`, once it is known to be a regular file.
FileHandle openedInput(int fd, const std::string& shownName) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    bool directory = S_ISDIR(info.st_mode);
    ::close(fd);
    if (directory) throw fileErrorFromErrno(EISDIR, "opening", shownName);
    throw FileError{"Path/File access error", "opening", shownName, "not a regular file"};
  }
  // Only a regular file is read, and O_NONBLOCK changes nothing for its reads: the
  // flag stays rather than cost a call a file.
  return FileHandle{fd, shownName, factsOf(info)};
}

}  // namespace

FileHandle openForReading(const std::string& path, const std::string& shownName) {
  const std::string& shown = shownName.empty() ? path : shownName;
  const int fd = openInput(AT_FDCWD, path.c_str());
  if (fd < 0) throw openError(errno, "opening", shown, path);
  return openedInput(fd, shown);
}

FileHandle openForReading(const std::string& path, const std::string& shownName,
                          HeldFolder& folder) {
  std::string directory = directoryPartOf(path);
  if (directory.empty()) directory = ".";
  const std::string name = namePartOf(path);
  if (name.empty() || name == "." || name == "..") return openForReading(path, shownName);
  if (folder.path != directory) {
    // The first input of a folder is opened by its path: a run of one file there
    // spends no open on its folder.
    if (folder.fd >= 0) ::close(folder.fd);
    folder.fd = -1;
    folder.path = directory;
    return openForReading(path, shownName);
  }
  if (folder.fd < 0) folder.fd = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder.fd >= 0) {
    const int fd = openInput(folder.fd, name.c_str());
    if (fd >= 0) return openedInput(fd, shownName.empty() ? path : shownName);
    if (errno != ENOENT && errno != ENOTDIR)
      throw openError(errno, "opening", shownName.empty() ? path : shownName, path);
    // The folder held may be gone: the path says what is there now.
    ::close(folder.fd);
    folder.fd = -1;
    folder.path.clear();
  }
  return openForReading(path, shownName);
}

bool sameFile(const FileHandle& a, const FileHandle& b) {
  struct stat first, second;
  if (fstat(a.fd, &first) != 0 || fstat(b.fd, &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool isFileAt(const FileHandle& file, const std::string& path) {
  struct stat there, open;
  if (stat(path.c_str(), &there) != 0) return false;
  if (file.facts.known)
    return there.st_dev == file.facts.device && there.st_ino == file.facts.inode;
  return fstat(file.fd, &open) == 0 && there.st_dev == open.st_dev && there.st_ino == open.st_ino;
}

size_t readBytes(FileHandle& file, char* buffer, size_t size) {
  throwIfStopped();  // once a block: how a running conversion notices a stop signal
  // A regular file ends where a read found its end: no read is made to be told again.
  if (file.readToEnd && file.facts.regular) return 0;
  const ssize_t got = retryInterrupted([&] { return ::read(file.fd, buffer, size); });
  if (got < 0) throw fileErrorFromErrno(errno, "reading", file.name);
  file.bytesRead += got;
  if (got == 0 && size > 0) file.readToEnd = true;
  // A read of a regular file that came back short, at the size its open saw, met the
  // end of the file as it was then: a small file costs one read, not a second that
  // only finds the end.
  if (got > 0 && static_cast<size_t>(got) < size && file.facts.regular &&
      file.bytesRead == file.facts.size)
    file.readToEnd = true;
  return static_cast<size_t>(got);
}

size_t writeBytes(FileHandle& file, const char* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put =
        retryInterrupted([&] { return ::write(file.fd, buffer + done, size - done); });
    if (put > 0) {
      done += static_cast<size_t>(put);
      continue;
    }
    if (put == 0 || errno == ENOSPC || errno == EDQUOT) return done;
    // A file-size limit is told with its own words: "Disk full ... (File too large)".
    throw fileErrorFromErrno(errno, "writing", file.name);
  }
  return done;
}

int64_t fileSize(const FileHandle& file) {
  struct stat info;
  if (fstat(file.fd, &info) != 0) throw fileErrorFromErrno(errno, "reading", file.name);
  return static_cast<int64_t>(info.st_size);
}

void closeFile(FileHandle& file) {
  if (file.fd >= 0 && !file.closedByAside) ::close(file.fd);
  file.fd = -1;
}

void closeWrittenFile(FileHandle& file) {
  if (file.fd < 0) return;
  if (file.closedByAside) {
    file.fd = -1;
    return;
  }
  int result = ::close(file.fd);
  file.fd = -1;
  // After close the descriptor is gone whatever the result, so EINTR is not retried.
  if (result != 0 && errno != EINTR) throw fileErrorFromErrno(errno, "writing", file.name);
}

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

FileHandle openPath(const std::string& path, const std::string& shownName, int flags,
                    const char* action) {
  // Opened without blocking: an input that became a fifo or a device after the search
  // is refused below instead of holding the run.
  const int fd = retryInterrupted(
      [&] { return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666); });
  if (fd < 0) throw openError(errno, action, shownName, path);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    bool directory = S_ISDIR(info.st_mode);
    ::close(fd);
    if (directory) throw fileErrorFromErrno(EISDIR, action, shownName);
    throw FileError{"Path/File access error", action, shownName, "not a regular file"};
  }
  // Only a regular file is read, and O_NONBLOCK changes nothing for its reads: the
  // flag stays rather than cost a call a file.
  return FileHandle{fd, shownName, factsOf(info)};
}

}  // namespace

FileHandle openForReading(const std::string& path, const std::string& shownName) {
  return openPath(path, shownName.empty() ? path : shownName, O_RDONLY, "opening");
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

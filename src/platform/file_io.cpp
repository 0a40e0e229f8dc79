#include "platform/file_io.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_error.h"
#include "platform/stop_signal.h"

namespace {

// A missing directory on the way to the file is "Path not found", not "File not found".
FileError openError(int err, const std::string& action, const std::string& dosName,
                    const std::string& path) {
  FileError error = fileErrorFromErrno(err, action, dosName);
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

FileHandle openWith(const std::string& dosName, int flags, const char* action) {
  // "C:" names no directory here; the name as written must not reach a file by chance.
  if (hasDrivePrefix(dosName)) {
    FileError error = fileErrorFromErrno(ENOENT, action, dosName);
    error.failure = failureNameForErrno(ENOENT, true);
    throw error;
  }
  std::string path = resolveDosName(dosName);
  // An output name that is a fifo with no reader would block the open for ever;
  // opened without blocking it fails at once instead ("Device I/O error").
  bool writing = (flags & O_ACCMODE) != O_RDONLY;
  int fd;
  for (;;) {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | (writing ? O_NONBLOCK : 0), 0666);
    if (fd >= 0 || errno != EINTR) break;
    throwIfStopped();
  }
  if (fd < 0) throw openError(errno, action, dosName, path);
  if (writing) {
    int status = fcntl(fd, F_GETFL);
    if (status != -1) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  }
  if (flags == O_RDONLY) {
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
      ::close(fd);
      throw fileErrorFromErrno(EISDIR, action, dosName);
    }
  }
  return FileHandle{fd, dosName};
}

}  // namespace

FileHandle openForReading(const std::string& dosName) {
  return openWith(dosName, O_RDONLY, "opening");
}

FileHandle createForWriting(const std::string& dosName) {
  return openWith(dosName, O_WRONLY | O_CREAT | O_TRUNC, "creating");
}

FileHandle openForWritingNoTruncate(const std::string& dosName) {
  return openWith(dosName, O_WRONLY | O_CREAT, "creating");
}

void truncateFile(FileHandle& file) {
  // An empty file is left alone: on ext4 a truncation makes the close start writing the
  // whole output back to disk at once, which a new file has no need of.
  struct stat info;
  if (fstat(file.fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) return;
  if (::ftruncate(file.fd, 0) != 0) throw fileErrorFromErrno(errno, "creating", file.name);
}

bool sameFile(const FileHandle& a, const FileHandle& b) {
  struct stat first, second;
  if (fstat(a.fd, &first) != 0 || fstat(b.fd, &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

size_t readBytes(FileHandle& file, char* buffer, size_t size) {
  throwIfStopped();  // once a block: how a running conversion notices a stop signal
  for (;;) {
    ssize_t got = ::read(file.fd, buffer, size);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) throw fileErrorFromErrno(errno, "reading", file.name);
    throwIfStopped();
  }
}

size_t writeBytes(FileHandle& file, const char* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t put = ::write(file.fd, buffer + done, size - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) {
      throwIfStopped();
      continue;
    }
    if (put == 0 || errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return done;
    throw fileErrorFromErrno(errno, "writing", file.name);
  }
  return done;
}

void seekTo(FileHandle& file, int64_t offset) {
  if (lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) < 0)
    throw fileErrorFromErrno(errno, "reading", file.name);
}

int64_t fileSize(const FileHandle& file) {
  struct stat info;
  if (fstat(file.fd, &info) != 0) throw fileErrorFromErrno(errno, "reading", file.name);
  return static_cast<int64_t>(info.st_size);
}

void closeFile(FileHandle& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
}

void closeWrittenFile(FileHandle& file) {
  if (file.fd < 0) return;
  int result = ::close(file.fd);
  file.fd = -1;
  // After close the descriptor is gone whatever the result, so EINTR is not retried.
  if (result != 0 && errno != EINTR) throw fileErrorFromErrno(errno, "writing", file.name);
}

// --- mapped windows -----------------------------------------------------------------
//
// A page of a mapping that the file no longer covers (it was cut short) or that the
// disk cannot give raises SIGBUS. The handler puts a page of zeros in its place, so the
// reader goes on to the end of its window, and marks the window; the reader then ends
// the run with "Device I/O error". A fault outside every window is no business of
// ours: the default action ends the program as it would have.

namespace {

constexpr int WindowSlots = 8;  // windows mapped at one time (one reader per pair)

struct WindowGuard {
  std::atomic<char*> begin{nullptr};
  std::atomic<char*> end{nullptr};
  std::atomic<bool> faulted{false};
};
WindowGuard Guards[WindowSlots];
size_t PageSize = 0;

void onBusError(int signal, siginfo_t* info, void*) {
  char* at = static_cast<char*>(info->si_addr);
  for (WindowGuard& guard : Guards) {
    char* begin = guard.begin.load();
    if (begin == nullptr || at < begin || at >= guard.end.load()) continue;
    uintptr_t page = reinterpret_cast<uintptr_t>(at) & ~(uintptr_t{PageSize} - 1);
    void* zeros = mmap(reinterpret_cast<void*>(page), PageSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros != MAP_FAILED) {
      guard.faulted.store(true);
      return;  // the access is made again, and reads zeros
    }
  }
  std::signal(signal, SIG_DFL);  // the access faults again, and ends the program
}

void installBusHandler() {
  static bool installed = false;
  if (installed) return;
  struct sigaction action {};
  action.sa_sigaction = onBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
  installed = true;
}

WindowGuard* guardOf(const MappedWindow& window) {
  for (WindowGuard& guard : Guards)
    if (window.data != nullptr && guard.begin.load() == window.data) return &guard;
  return nullptr;
}

FileError cutShortError(const FileHandle& file) {
  return FileError{"Device I/O error", "reading", file.name,
                   "the file shrank, or the disk failed, while it was read"};
}

}  // namespace

size_t mappingGranule() {
  if (PageSize == 0) PageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return PageSize;
}

bool canMapFile(const FileHandle& file) {
  struct stat info;
  return file.isOpen() && fstat(file.fd, &info) == 0 && S_ISREG(info.st_mode);
}

void checkWindow(const FileHandle& file, const MappedWindow& window) {
  WindowGuard* guard = guardOf(window);
  if (guard != nullptr && guard->faulted.load()) throw cutShortError(file);
}

void unmapWindow(MappedWindow& window) {
  if (window.data == nullptr) return;
  if (WindowGuard* guard = guardOf(window)) {
    guard->begin.store(nullptr);
    guard->end.store(nullptr);
    guard->faulted.store(false);
  }
  munmap(window.data, window.span);
  window = MappedWindow{};
}

bool mapWindow(FileHandle& file, int64_t offset, size_t size, MappedWindow& window) {
  throwIfStopped();  // once a window, as once a block for reads
  checkWindow(file, window);
  unmapWindow(window);
  const size_t page = mappingGranule();
  struct stat info;
  if (fstat(file.fd, &info) != 0) throw fileErrorFromErrno(errno, "reading", file.name);
  if (info.st_size <= offset) return true;  // the end of the file: an empty window
  size_t count = static_cast<size_t>(info.st_size - offset);
  if (count > size) count = size;
  size_t fileSpan = (count + page - 1) / page * page;
  // The range is taken with one page more, as zeros, then the file is laid over it.
  size_t span = fileSpan + page;
  void* range = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (range == MAP_FAILED) return false;
  void* mapped = mmap(range, fileSpan, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED,
                      file.fd, static_cast<off_t>(offset));
  if (mapped == MAP_FAILED) {
    munmap(range, span);
    return false;
  }
  madvise(mapped, fileSpan, MADV_SEQUENTIAL);
  WindowGuard* slot = nullptr;
  for (WindowGuard& guard : Guards)
    if (guard.begin.load() == nullptr) {
      slot = &guard;
      break;
    }
  if (slot == nullptr) {  // more windows than readers can be: read instead
    munmap(range, span);
    return false;
  }
  installBusHandler();
  slot->faulted.store(false);
  slot->end.store(static_cast<char*>(range) + fileSpan);
  slot->begin.store(static_cast<char*>(range));
  window.data = static_cast<char*>(range);
  window.size = count;
  window.span = span;
  return true;
}
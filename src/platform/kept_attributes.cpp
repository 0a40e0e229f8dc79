#include "platform/kept_attributes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

// The names of the file's extended attributes, NUL-separated; empty when it has none
// or they cannot be listed. `file` is -1 when only the path could be had.
std::vector<char> attributeNames(int file, const std::string& path) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t size = file >= 0 ? flistxattr(file, nullptr, 0) : llistxattr(path.c_str(), nullptr, 0);
    if (size <= 0) return {};
    std::vector<char> names(static_cast<size_t>(size));
    size = file >= 0 ? flistxattr(file, names.data(), names.size())
                     : llistxattr(path.c_str(), names.data(), names.size());
    if (size >= 0) {
      names.resize(static_cast<size_t>(size));
      return names;
    }
    if (errno != ERANGE) return {};  // ERANGE: the list grew meanwhile; ask again
  }
  return {};
}

bool attributeValue(int file, const std::string& path, const char* name, std::vector<char>& value) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t size =
        file >= 0 ? fgetxattr(file, name, nullptr, 0) : lgetxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<size_t>(size));
    if (size == 0) return true;
    size = file >= 0 ? fgetxattr(file, name, value.data(), value.size())
                     : lgetxattr(path.c_str(), name, value.data(), value.size());
    if (size >= 0) {
      value.resize(static_cast<size_t>(size));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

// Copies every attribute the user may set: user.* where the file is writable,
// system.posix_acl_access for the owner, security.* and trusted.* only where the
// system allows it. The rest is left out silently, as `sed -i` and `cp -a` do.
void copyAttributes(int from, const std::string& path, int to) {
  std::vector<char> names = attributeNames(from, path);
  std::vector<char> value;
  // A copy made in a folder with a default ACL inherited one; the old file's own
  // access rights are what the new one keeps, so an ACL it did not have goes.
  static const char AccessAcl[] = "system.posix_acl_access";
  if (!attributeValue(from, path, AccessAcl, value) && errno == ENODATA)
    fremovexattr(to, AccessAcl);
  for (size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    size_t length = 0;
    while (at + length < names.size() && names[at + length] != '\0') ++length;
    at += length + 1;
    if (length == 0 || !attributeValue(from, path, name, value)) continue;
    if (fsetxattr(to, name, value.data(), value.size(), 0) != 0) {
      // Not allowed, or not held by this file system: the copy goes without it.
    }
  }
}

}  // namespace

mode_t lessUmask(mode_t mode) {
  // The umask can only be read by setting it; no other thread of the run creates files.
  mode_t mask = umask(0);
  umask(mask);
  return mode & ~mask;
}

KeptAttributes keepAttributesOf(const std::string& path, int fd) {
  KeptAttributes kept;
  // The old file is read through a descriptor where it can be opened, so that every
  // attribute comes from the same file; an unreadable one is read by its name.
  int old = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat info {};
  bool known = old >= 0 ? fstat(old, &info) == 0 : lstat(path.c_str(), &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    if (old >= 0) ::close(old);
    return kept;
  }
  kept.found = true;

  struct stat mine {};
  fstat(fd, &mine);
  // Root keeps both; another user keeps the group where the user belongs to it.
  if (fchown(fd, info.st_uid, info.st_gid) == 0) {
    kept.ownerKept = kept.groupKept = true;
  } else {
    kept.ownerKept = mine.st_uid == info.st_uid;
    kept.groupKept =
        mine.st_gid == info.st_gid || fchown(fd, static_cast<uid_t>(-1), info.st_gid) == 0;
  }
  // After the owner, which clears a file capability, and before the mode, which
  // then agrees with the ACL's mask as it did on the old file.
  copyAttributes(old, path, fd);
  if (old >= 0) ::close(old);

  mode_t mode = info.st_mode & 07777;
  if (!kept.groupKept) {
    // The bits meant for the old group must not go to the user's own group.
    mode_t others = mode & S_IRWXO;
    mode = (mode & ~(S_IRWXG | S_ISGID)) | (others << 3 & (mode & S_IRWXG));
  }
  if (!kept.ownerKept) mode &= ~S_ISUID;  // a set-user-id bit only ever for its owner
  if (fchmod(fd, mode) != 0) {
    // The copy keeps its 0600: narrower, never wider than the old file.
  }
  return kept;
}

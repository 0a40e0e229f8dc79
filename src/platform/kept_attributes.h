#pragma once
// What a replaced output keeps of the file it replaces: its mode, its owner and group
// as far as the user may set them, its ACL and its extended attributes.

#include <sys/types.h>

#include <string>

// What the copy at `fd` was given of the regular file at `path`.
struct KeptAttributes {
  bool found = false;      // a regular file was at path; nothing was set otherwise
  bool ownerKept = false;  // the copy has the old file's owner (root replacing it)
  bool groupKept = false;  // the copy has the old file's group
};

// Gives the new file open at `fd` the owner, group, extended attributes (the access
// ACL among them) and mode of the regular file at `path`, each as far as the system
// lets this user set it. When the group cannot be kept, the group's permission bits
// are narrowed to what others get, so that no member of the new group gains access
// the old mode gave nobody outside the old group. Never throws; a link, a directory
// or nothing at `path` leaves the copy as it is (found false).
KeptAttributes keepAttributesOf(const std::string& path, int fd);

// The permission bits a new file of mode `mode` gets: less the process's umask.
mode_t lessUmask(mode_t mode);

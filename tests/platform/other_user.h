#pragma once
// Runs a check as a user without root's right to read and write everything: as root
// the check runs in a child that has become nobody; otherwise in a child as we are.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

constexpr int OtherUserUnavailable = 100;

// Returns the check's result (0 for success), or OtherUserUnavailable when the
// child could not drop root. As root, the child belongs to `groups` only (none of
// root's). The check must not use gtest assertions.
inline int runAsOtherUser(const std::function<int()>& check,
                          const std::vector<gid_t>& groups = {}) {
  pid_t child = fork();
  if (child < 0) return OtherUserUnavailable;
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(groups.size(), groups.data()) != 0 || setgid(65534) != 0 ||
                           setuid(65534) != 0 || geteuid() == 0))
      _exit(OtherUserUnavailable);
    _exit(check());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return OtherUserUnavailable;
  return WEXITSTATUS(status);
}

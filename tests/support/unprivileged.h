// Pieces of a test that root's privileges would defeat (a read-only file or
// folder binds everyone but root) run in a child process as an ordinary user.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace test_support {

// Runs body in a child process as a user who is not root: the tests' own user,
// or nobody when the tests run as root. Returns the low byte of body's result
// as the child's exit code, or nullopt when no such user can be had.
inline std::optional<int> AsUnprivileged(const std::function<int()>& body) {
  constexpr int kNoUser = 254;
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      // Root's own groups go first: a group-readable file must not stay readable.
      if (nobody == nullptr || nobody->pw_uid == 0 || setgroups(0, nullptr) != 0 ||
          setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
        _exit(kNoUser);
    }
    if (geteuid() == 0) _exit(kNoUser);
    _exit(body() & 0xFF);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return std::nullopt;
  if (WEXITSTATUS(status) == kNoUser) return std::nullopt;
  return WEXITSTATUS(status);
}

}  // namespace test_support

// The operating system's services of system.h on POSIX systems (Linux).
#include <unistd.h>

#include <array>

#include "platform/system.h"

namespace platform {

std::string ExecutableDirectory() {
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  std::string directory(path.data(), static_cast<std::size_t>(length));
  directory.erase(directory.find_last_of('/') + 1);
  return directory;
}

}  // namespace platform

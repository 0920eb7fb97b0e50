// The operating system's services of system.h on POSIX systems (Linux).
#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>

#include "platform/system.h"

namespace platform {

std::string ExecutableDirectory() {
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  // readlink adds no terminating zero, so the returned length marks the end of the path.
  std::string directory(path.data(), static_cast<std::size_t>(length));
  // Keeps the trailing slash: "/opt/game/run" becomes "/opt/game/".
  directory.erase(directory.find_last_of('/') + 1);
  return directory;
}

// CLOCK_BOOTTIME also counts time spent suspended; steady_clock stands in where that clock is not
// defined or its call fails.
std::uint64_t SteadyMs() {
#if defined(CLOCK_BOOTTIME) && !defined(__EMSCRIPTEN__)
  timespec now{};
  if (::clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
    // Rounds down to whole milliseconds: 12 s and 345,678,901 ns give 12345.
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
  }
#endif
  const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count());
}

void WriteStandardOutput(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  // Without the flush, output to a pipe or file could wait in stdio's buffer.
  std::fflush(stdout);
}

}  // namespace platform

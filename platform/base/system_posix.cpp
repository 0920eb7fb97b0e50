// The operating system's services of system.h on POSIX systems (Linux).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/base/system.h"

namespace platform {

void OpenStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

void IgnoreClosedPipes() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

std::string ExecutableDirectory() {
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  std::string directory(path.data(), static_cast<std::size_t>(length));
  directory.erase(directory.find_last_of('/') + 1);
  return directory;
}

std::uint64_t SteadyMs() {
#if defined(CLOCK_BOOTTIME) && !defined(__EMSCRIPTEN__)
  timespec now{};
  if (::clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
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
  std::fflush(stdout);
}

// The three path services below are std::filesystem's POSIX rules written out:
// the browser build would otherwise carry that library, its error texts and
// the C library's printf with them. A test holds them to std::filesystem.

std::string PathInFolder(std::string_view folder, std::string_view name) {
  if (name.starts_with('/')) return std::string(name);
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  return path + std::string(name);
}

bool IsFolder(std::string_view path) {
  struct stat status {};
  return ::stat(std::string(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string WholePath(std::string_view path) {
  std::string whole(path);
  if (!path.starts_with('/')) {
    char* const folder = ::getcwd(nullptr, 0);  // of any length
    if (folder == nullptr) return whole;
    whole = PathInFolder(folder, path);
    std::free(folder);
  }
  // The lexically normal form: separators run together, "." left out, "x/.."
  // taken away, ".." right after the root left out; a path that ends in a
  // folder's name that was taken away or in "." keeps a separator at the end.
  if (whole.find_first_not_of('/') == std::string::npos) {
    // Separators only: GNU's library keeps them as they are, LLVM's (the
    // browser's) makes them one, each as the host's std::filesystem did.
#if defined(_LIBCPP_VERSION)
    return "/";
#else
    return whole;
#endif
  }
  const bool rooted = whole.starts_with('/');
  const std::string_view text(whole);
  std::vector<std::string_view> names;
  bool ends_in_separator = false;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::string_view name = text.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    if (name == ".") {
      ends_in_separator = true;
    } else if (name == ".." && !names.empty() && names.back() != "..") {
      names.pop_back();
      ends_in_separator = true;
    } else if (name != ".." || !rooted) {
      names.push_back(name);
      ends_in_separator = end < text.size();
    }
  }
  std::string normal = rooted ? "/" : "";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) normal += '/';
    normal += names[i];
  }
  if (ends_in_separator && !names.empty() && names.back() != "..") normal += '/';
  return normal.empty() ? "." : normal;
}

}  // namespace platform

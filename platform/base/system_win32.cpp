// The operating system's services of system.h on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/base/system.h"
#include "platform/base/utf16.h"

namespace platform {

std::string ExecutableDirectory() {
  // Through the wide API, so that any folder name survives; longer paths than
  // MAX_PATH are asked for again with a bigger buffer.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  path.erase(path.find_last_of(L"\\/") + 1);
  return Utf8FromUtf16(path);
}

// The tick count goes on through sleep and hibernation; the performance
// counter behind the C++ steady clock need not.
std::uint64_t SteadyMs() { return GetTickCount64(); }

void WriteStandardOutput(std::string_view bytes) {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

std::string PathInFolder(std::string_view folder, std::string_view name) {
  const std::u8string path = (PathFromUtf8(folder) / PathFromUtf8(name)).u8string();
  return std::string(path.begin(), path.end());
}

bool IsFolder(std::string_view path) {
  std::error_code error;
  return std::filesystem::is_directory(PathFromUtf8(path), error);
}

std::string WholePath(std::string_view path) {
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(PathFromUtf8(path), error);
  if (error) return std::string(path);
  const std::u8string text = whole.lexically_normal().u8string();
  return std::string(text.begin(), text.end());
}

// A windowed program's standard streams are whatever it was given, and
// Windows has no SIGPIPE.
void OpenStandardDescriptors() {}
void IgnoreClosedPipes() {}

}  // namespace platform

// The operating system's services of system.h on Windows.
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/system.h"
#include "platform/utf16.h"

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

}  // namespace platform

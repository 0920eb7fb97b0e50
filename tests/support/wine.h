// Whether the tests run under Wine, for the few behaviours of Windows that Wine
// does not show (each use says which).
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace test_support {

inline bool UnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace test_support

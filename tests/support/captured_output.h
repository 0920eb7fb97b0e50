// What standard output captured by GoogleTest holds for the console's CR LF.
#pragma once

namespace test_support {

// The run writes CR LF on every system, but GoogleTest reads its capture back
// in text mode on Windows, where that becomes LF; the Windows end-to-end test
// checks the real bytes there.
#ifdef _WIN32
inline constexpr const char* kCapturedLineEnd = "\n";
#else
inline constexpr const char* kCapturedLineEnd = "\r\n";
#endif

}  // namespace test_support

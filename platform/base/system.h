// What the platform asks of the operating system itself, beyond files: where the
// executable lies, whether reports reach a terminal, and paths from UTF-8 text.
// One file per system implements it (system_posix.cpp, system_win32.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The folder of the running executable, ending with a separator; empty when the
// system cannot tell.
std::string ExecutableDirectory();

// Whether a failed run's report on standard output reaches the player. On Windows
// the game is a windowed program with no console, so the report is shown in a
// message box as well, as the Linux launcher does for a game started from the menu.
#ifdef _WIN32
inline constexpr bool kReportsReachATerminal = false;
#else
inline constexpr bool kReportsReachATerminal = true;
#endif

// A process started with standard input, output or error closed would hand that
// number to the first file it opens, and the console's output would land in the
// records file: such a descriptor is opened on the null device first (POSIX).
void OpenStandardDescriptors();
// Output nobody reads never changes how the run ends: the console's writes never
// fail, so a closed pipe is not a reason to die of SIGPIPE (POSIX).
void IgnoreClosedPipes();

// A steady count of milliseconds that goes on while the machine is suspended
// (Linux's boot-time clock, Windows' tick count), so that a game's time is the
// time that passed; never stepped by a change of the wall clock. Where the
// system has no such clock (the browser), its plain steady clock.
std::uint64_t SteadyMs();

// Writes bytes to standard output exactly as given, with no line-end
// translation of the system's own (Windows' text mode would double a CR LF).
void WriteStandardOutput(std::string_view bytes);

// A file's UTF-8 path inside a folder, joined as the system's paths join: a
// separator between them unless the folder ends with one.
std::string PathInFolder(std::string_view folder, std::string_view name);

// Whether the UTF-8 path names a folder, or a link to one.
bool IsFolder(std::string_view path);

// The UTF-8 path with the current folder in front of a relative one, lexically
// normal (no "." or "x/.." left), its separators the system's own; the path as
// given when the current folder cannot be told. Not for an empty path.
std::string WholePath(std::string_view path);

// A path from UTF-8 text, whatever the system's own code page: a folder named
// "Año ñandú" is found on every system.
inline std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace platform

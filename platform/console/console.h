// The 80x25 colour text console and its keyboard, as the game calls them.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

// Text console start-up: takes over the screen as the start-up text mode.
void ConsoleStartup();

void RestoreTextScreen();
void ClearScreen();
void MoveCursor(int column, int row);  // 1-based; off the screen is ignored
void SetTextColor(int color);
// Waits for one key, no echo. A key without a character gives 0, then its scan code.
// Returns 0 at once when the window's close was requested and no key is waiting.
std::uint8_t GetKey();
void WriteText(std::string_view text);  // code page 437 bytes
void WriteText(char character);
void WriteText(long number);  // plain decimal
// Any other integer, so that WriteText(attempt) is not ambiguous between char and long.
template <std::integral Number>
requires(!std::same_as<Number, char> && !std::same_as<Number, bool> &&
         !std::same_as<Number, long>) void WriteText(Number number) {
  WriteText(std::string_view(std::to_string(number)));
}
void WriteLine();
// Echoed line input with the console's editor, at most capacity characters kept.
// Returns early, with what was typed so far, when the window's close was requested.
// Writing, reading and waiting first honour a pending Ctrl-Break: "^C", a line
// end, and the run ends with code 255.
void ReadLine(std::string& line, std::size_t capacity = 255);
// Ends the run through the host. With a non-zero code, what the console showed
// since the last key or line read is also written to the real standard output.
[[noreturn]] void EndProgram(int code);

namespace platform {
// How ConsoleTranscriptUtf8 gives the line ends: as the console wrote them (CR
// LF, for standard output), or as one LF each (for a message box's text).
enum class LineEnds { kLf, kAsWritten };
// Bytes written to the console since the last key or line read began, as UTF-8:
// what reaches the real standard output when the run ends with a non-zero code.
std::string ConsoleTranscriptUtf8(LineEnds line_ends = LineEnds::kLf);
// Back to a fresh process (tests).
void ResetConsole();
}  // namespace platform

// The 80x25 text console: output, wrapping, scrolling, keys, the line editor, Ctrl-Break.
#include "platform/console/console.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/base/cp437.h"
#include "platform/base/host.h"
#include "platform/base/input.h"
#include "platform/base/keys.h"
#include "platform/base/screen.h"
#include "platform/base/system.h"

namespace platform {
namespace {

// Light grey on black, no blink: the colours the console starts with.
constexpr std::uint8_t kStartupAttribute = 0x07;
// The line editor's buffer holds 126 characters and the Enter that ends them.
constexpr std::size_t kLineLimit = 126;
// The transcript keeps the tail of what was written: a few screenfuls.
constexpr std::size_t kTranscriptKeep = 8192;

struct ConsoleState {
  std::uint8_t attribute = kStartupAttribute;
  // The second half of a key without a character, given by the next GetKey.
  std::optional<std::uint8_t> pending_scan;
  // The line read before, for Ctrl-D and Ctrl-F.
  std::string previous_line;
  std::string transcript;
} console;

void Record(std::string_view bytes) {
  console.transcript.append(bytes);
  if (console.transcript.size() > 2 * kTranscriptKeep) {
    console.transcript.erase(0, console.transcript.size() - kTranscriptKeep);
  }
}

bool IsControl(char byte) {
  switch (static_cast<std::uint8_t>(byte)) {
    case keys::kEnter:
    case keys::kLineFeed:
    case keys::kBackspace:
    case keys::kBell:
      return true;
    default:
      return false;
  }
}

void FillCells(TextCell* first, std::size_t count, std::uint8_t attribute) {
  std::fill_n(first, count, TextCell{' ', attribute});
}

void NewLine(Screen& screen) {
  if (screen.cursor_row + 1 < kTextRows) {
    ++screen.cursor_row;
    return;
  }
  // Scroll up one row; the new bottom row takes the current colours.
  TextCell* cells = screen.cells.data();
  std::memmove(cells, cells + kTextColumns, sizeof(TextCell) * kTextColumns * (kTextRows - 1));
  FillCells(cells + kTextColumns * (kTextRows - 1), kTextColumns, console.attribute);
}

// Puts bytes on the screen without the break check, so that "^C" itself can be written.
void PutBytes(std::string_view bytes) {
  Screen& screen = TheScreen();
  screen.changed = true;
  Record(bytes);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char byte = bytes[i];
    if (IsControl(byte)) {
      switch (static_cast<std::uint8_t>(byte)) {
        case keys::kEnter:
          screen.cursor_column = 0;
          break;
        case keys::kLineFeed:
          NewLine(screen);
          break;
        case keys::kBackspace:
          // Deliberate (backspace-in-row): a written backspace only moves left, and never
          // back onto the row before.
          if (screen.cursor_column > 0) --screen.cursor_column;
          break;
        default:
          CurrentHost().Beep();
          break;
      }
      ++i;
      continue;
    }
    // A run of printable bytes up to the end of the row goes in one pass.
    const auto room = static_cast<std::size_t>(kTextColumns - screen.cursor_column);
    std::size_t end = i;
    while (end < bytes.size() && end - i < room && !IsControl(bytes[end])) ++end;
    TextCell* cell = &screen.Cell(screen.cursor_column, screen.cursor_row);
    for (std::size_t k = i; k < end; ++k)
      *cell++ = {static_cast<std::uint8_t>(bytes[k]), console.attribute};
    screen.cursor_column += static_cast<int>(end - i);
    if (screen.cursor_column == kTextColumns) {
      // Deliberate (wrap-at-once): the cursor moves on at once, so a line end right
      // after a row filled to column 80 leaves an empty row.
      screen.cursor_column = 0;
      NewLine(screen);
    }
    i = end;
  }
}

// Deliberate (break-at-text): Ctrl-Break is honoured only at the next console read
// or write, so the board and the dialogs play on until a text screen.
void CheckBreak() {
  if (!BreakPending()) return;
  PutBytes("^C\r\n");
  EndProgram(255);
}

void SetCursorWanted(bool wanted) {
  Screen& screen = TheScreen();
  if (screen.cursor_wanted == wanted) return;
  screen.cursor_wanted = wanted;
  screen.changed = true;
}

// Waits for the next key; nullopt when the window's close was requested and no key waits.
std::optional<PcKey> WaitKey() {
  for (;;) {
    CheckBreak();
    if (auto key = TakeKey()) return key;
    if (CloseRequested()) return std::nullopt;
    SetCursorWanted(true);
    AwaitInput();
  }
}

// The line editor's erase of the last character, on the screen too. Unlike a
// written backspace it goes back over the start of a row that the line wrapped onto.
void EraseLast(std::string& line) {
  if (line.empty()) return;
  line.pop_back();
  if (!console.transcript.empty()) console.transcript.pop_back();
  Screen& screen = TheScreen();
  if (screen.cursor_column > 0) {
    --screen.cursor_column;
  } else if (screen.cursor_row > 0) {
    screen.cursor_column = kTextColumns - 1;
    --screen.cursor_row;
  }
  screen.Cell(screen.cursor_column, screen.cursor_row) = {' ', console.attribute};
  screen.changed = true;
}

void Echo(std::string& line, char character) {
  if (line.size() >= kLineLimit) return;
  line.push_back(character);
  PutBytes(std::string_view(&character, 1));
}

void ClearCells() {
  Screen& screen = TheScreen();
  FillCells(screen.cells.data(), screen.cells.size(), console.attribute);
  screen.cursor_column = 0;
  screen.cursor_row = 0;
  screen.changed = true;
}

}  // namespace

std::string ConsoleTranscriptUtf8(LineEnds line_ends) {
  const std::string& bytes = console.transcript;
  if (line_ends == LineEnds::kAsWritten) return Cp437ToUtf8(bytes);
  std::string cp437;
  cp437.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
      continue;  // CR LF is one line end
    cp437.push_back(bytes[i]);
  }
  return Cp437ToUtf8(cp437);
}

void ResetConsole() { console = {}; }

}  // namespace platform

using platform::console;

void ConsoleStartup() { RestoreTextScreen(); }

void RestoreTextScreen() {
  // Keys typed on the board or in a dialog belong there, not to this screen (a stray
  // Enter would start a game, an S end the run), as clicks made on a text screen
  // never reach the board.
  platform::DiscardPendingKeys();
  console.attribute = platform::kStartupAttribute;
  platform::TheScreen().mode = platform::DisplayMode::kText;
  platform::UpdatePointerVisibility();
  platform::ClearCells();
}

void ClearScreen() { platform::ClearCells(); }

void MoveCursor(int column, int row) {
  if (column < 1 || column > platform::kTextColumns || row < 1 || row > platform::kTextRows) return;
  platform::Screen& screen = platform::TheScreen();
  screen.cursor_column = column - 1;
  screen.cursor_row = row - 1;
  screen.changed = true;
}

void SetTextColor(int color) {
  console.attribute = static_cast<std::uint8_t>((console.attribute & 0xF0) | (color & 0x0F));
}

std::uint8_t GetKey() {
  platform::CheckBreak();
  console.transcript.clear();
  if (const auto scan = console.pending_scan) {
    console.pending_scan.reset();
    return *scan;
  }
  const auto key = platform::WaitKey();
  platform::SetCursorWanted(false);
  if (!key) return 0;
  if (key->character == 0) console.pending_scan = key->scan;
  return key->character;
}

void WriteText(std::string_view text) {
  platform::CheckBreak();
  platform::PutBytes(text);
}

void WriteText(char character) { WriteText(std::string_view(&character, 1)); }

void WriteText(long number) { WriteText(std::string_view(std::to_string(number))); }

void WriteLine() { WriteText(std::string_view("\r\n")); }

void ReadLine(std::string& line, std::size_t capacity) {
  namespace keys = platform::keys;
  platform::CheckBreak();
  console.transcript.clear();
  std::string typed;
  for (;;) {
    const auto key = platform::WaitKey();
    if (!key) break;  // the window's close: the game decides what comes next
    const std::uint8_t character = key->character;
    if (character == keys::kEnter) {
      platform::PutBytes("\r\n");
      break;
    }
    if (character == keys::kBackspace || character == keys::CtrlLetter('s')) {
      platform::EraseLast(typed);
    } else if (character == keys::kEscape || character == keys::CtrlLetter('a')) {
      while (!typed.empty()) platform::EraseLast(typed);
    } else if (character == keys::CtrlLetter('d')) {
      if (typed.size() < console.previous_line.size())
        platform::Echo(typed, console.previous_line[typed.size()]);
    } else if (character == keys::CtrlLetter('f')) {
      while (typed.size() < std::min(console.previous_line.size(), platform::kLineLimit)) {
        platform::Echo(typed, console.previous_line[typed.size()]);
      }
    } else if (character >= keys::kSpace && character != keys::kCtrlBackspace) {
      platform::Echo(typed, static_cast<char>(character));
    }
    // Other control keys (DEL among them) and keys without a character are ignored.
  }
  platform::SetCursorWanted(false);
  console.previous_line = typed;
  line.assign(typed, 0, std::min(typed.size(), capacity));
}

void EndProgram(int code) {
  if (code != 0) {
#ifdef SIGXFSZ
    // Standard output may be a file under a size limit (the very limit that
    // ended a save): the report is then cut short, never the exit code lost.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The window closes with the process: what the run said last goes to the
    // terminal too, with the console's own CR LF line ends.
    platform::WriteStandardOutput(platform::ConsoleTranscriptUtf8(platform::LineEnds::kAsWritten));
  }
  platform::CurrentHost().EndProcess(code);
  std::abort();  // a host's EndProcess never returns; the compiler cannot see that through the call
}

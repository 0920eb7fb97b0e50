// Text dumps of the text screen, for golden-file comparisons (no library needed,
// so that the browser build's tests can read the same dump).
#include "platform/console/text_dump.h"

#include <string>

#include "platform/base/cp437.h"

namespace platform {
namespace {

// What a cell shows, as one UTF-8 character: control bytes as the PC's picture
// glyphs (so a dump line never breaks), NUL as the blank it shows as.
void AppendCell(std::string& out, std::uint8_t character) {
  AppendUtf8(out, character == 0 ? U' ' : kCp437ToUnicode[character]);
}

}  // namespace

std::string TextDump(const Screen& screen) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(static_cast<std::size_t>(kTextRows) * (kTextColumns * 5 + 8));
  for (int row = 0; row < kTextRows; ++row) {
    out.push_back('|');
    for (int column = 0; column < kTextColumns; ++column)
      AppendCell(out, screen.Cell(column, row).character);
    out += "|\n";
  }
  out += "attributes\n";
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const std::uint8_t attribute = screen.Cell(column, row).attribute;
      out.push_back(kHex[attribute >> 4]);
      out.push_back(kHex[attribute & 0x0F]);
    }
    out.push_back('\n');
  }
  out += "cursor column " + std::to_string(screen.cursor_column + 1) + " row " +
         std::to_string(screen.cursor_row + 1) + (screen.cursor_wanted ? " waiting" : " idle") +
         "\n";
  out += screen.mode == DisplayMode::kText ? "mode text\n" : "mode graphics\n";
  return out;
}

}  // namespace platform

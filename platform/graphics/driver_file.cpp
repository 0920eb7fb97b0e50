// Writing and parsing the graphics driver file (read in driver_directory.cpp).
#include "platform/graphics/driver_file.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/graphics/graphics.h"

namespace platform {
namespace {

// The text has four lines, each ended by a newline: this signature, the driver name, the mode and
// the palette. Writer and parser share both constants, so changing either one makes files already
// written fail to parse.
constexpr std::string_view kSignature = "CROMADIVINATA GRAPHICS DRIVER 1";
constexpr std::string_view kDriverName = "EGAVGA";

// The words are views into the line, valid only while its text lives. A run of spaces is one gap;
// a tab does not separate.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(line.find(' ', at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// The whole word must be digits: from_chars stops at the x of "640x", and the end check then
// refuses it. A value past 32 bits fails too.
std::optional<std::uint32_t> ParseNumber(std::string_view word, int base) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (error != std::errc() || end != word.data() + word.size() || word.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string FormatDriverFile(const DriverDescription& driver) {
  std::string text;
  text += kSignature;
  text += "\ndriver ";
  text += kDriverName;
  text += "\nmode " + std::to_string(driver.width) + ' ' + std::to_string(driver.height) + ' ' +
          std::to_string(driver.colors) + "\npalette";
  for (const std::uint32_t rgb : driver.palette) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    text += ' ';
    // Digits go out from the top down, leading zeros kept: 0x0000AA gives 0000AA, the six digits
    // the parser wants.
    for (int shift = 20; shift >= 0; shift -= 4) text += kHex[(rgb >> shift) & 0xF];
  }
  text += '\n';
  return text;
}

std::optional<DriverDescription> ParseDriverFile(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // the last line must be ended
    std::string_view line = text.substr(0, end);
    // Lines ended the Windows way parse as well.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(end + 1);
  }
  // The count is checked first, so the indexes below stay in range; a blank line at the end makes
  // five and is refused.
  if (lines.size() != 4 || lines[0] != kSignature) return std::nullopt;

  const auto driver_words = SplitWords(lines[1]);
  if (driver_words.size() != 2 || driver_words[0] != "driver" || driver_words[1] != kDriverName) {
    return std::nullopt;
  }

  DriverDescription driver;
  const auto mode_words = SplitWords(lines[2]);
  if (mode_words.size() != 4 || mode_words[0] != "mode") return std::nullopt;
  // A number that failed to parse is an empty optional, which equals none of the values below.
  const auto width = ParseNumber(mode_words[1], 10);
  const auto height = ParseNumber(mode_words[2], 10);
  const auto colors = ParseNumber(mode_words[3], 10);
  // The only mode the game's picture has.
  if (width != 640u || height != 480u || colors != 16u) return std::nullopt;
  driver.width = 640;
  driver.height = 480;
  driver.colors = 16;

  const auto palette_words = SplitWords(lines[3]);
  if (palette_words.size() != 17 || palette_words[0] != "palette") return std::nullopt;
  for (std::size_t index = 0; index < 16; ++index) {
    const std::string_view word = palette_words[index + 1];
    // Six hex digits hold at most 0xFFFFFF, so the top byte stays zero.
    const auto rgb = word.size() == 6 ? ParseNumber(word, 16) : std::nullopt;
    if (!rgb) return std::nullopt;
    driver.palette[index] = *rgb;
  }
  return driver;
}

}  // namespace platform

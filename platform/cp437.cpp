// Conversions between code page 437 bytes and UTF-8.
#include "platform/cp437.h"

namespace platform {

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto cp = DecodeUtf8(utf8, pos);
    if (!cp) continue;
    if (const auto byte = UnicodeToCp437(*cp)) out.push_back(static_cast<char>(*byte));
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    const char32_t cp = byte < 0x80 ? byte : kCp437ToUnicode[byte];
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace platform

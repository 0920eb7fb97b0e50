// Conversions between code page 437 bytes and UTF-8.
#include "platform/cp437.h"

namespace platform {

// Characters that cannot be decoded or have no code page 437 byte are dropped, so the result may
// hold fewer characters.
std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto cp = DecodeUtf8(utf8, pos);
    // Relies on DecodeUtf8 moving pos forward even on failure; otherwise this loop would never
    // end.
    if (!cp) continue;
    if (const auto byte = UnicodeToCp437(*cp)) out.push_back(static_cast<char>(*byte));
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    // The longest form, for code points up to 0xFFFF: U+2588 gives E2 96 88.
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes pass through unchanged here, while TextDump looks them up as glyphs.
    AppendUtf8(out, byte < 0x80 ? byte : kCp437ToUnicode[byte]);
  }
  return out;
}

}  // namespace platform

// Conversions between code page 437 bytes and UTF-8.
#include "platform/base/cp437.h"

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

namespace {

// The base letter of each letter from U+00C0 to U+017F, '.' where it is not a
// letter with an accent (Æ, Ð, Ø, ß, ı, Ł and the like keep no base letter).
constexpr std::string_view kBaseLetters =
    "AAAAAA.CEEEEIIII"   // U+00C0
    ".NOOOOO..UUUUY.."   // U+00D0
    "aaaaaa.ceeeeiiii"   // U+00E0
    ".nooooo..uuuuy.y"   // U+00F0
    "AaAaAaCcCcCcCcDd"   // U+0100
    "..EeEeEeEeEeGgGg"   // U+0110
    "GgGgHh..IiIiIiIi"   // U+0120
    "I...JjKk.LlLlLl."   // U+0130
    "...NnNnNn...OoOo"   // U+0140
    "Oo..RrRrRrSsSsSs"   // U+0150
    "SsTtTt..UuUuUuUu"   // U+0160
    "UuUuWwYyYZzZzZz.";  // U+0170
constexpr char32_t kFirstAccented = 0xC0;

}  // namespace

std::optional<std::uint8_t> TypedCharacterToCp437(char32_t code_point) {
  if (const auto byte = UnicodeToCp437(code_point)) return byte;
  if (code_point < kFirstAccented || code_point >= kFirstAccented + kBaseLetters.size())
    return std::nullopt;
  const char base = kBaseLetters[code_point - kFirstAccented];
  if (base == '.') return std::nullopt;
  return static_cast<std::uint8_t>(base);
}

std::string TypedTextToCp437(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto cp = DecodeUtf8(utf8, pos);
    if (!cp) continue;
    if (const auto byte = TypedCharacterToCp437(*cp)) out.push_back(static_cast<char>(*byte));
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
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    AppendUtf8(out, byte < 0x80 ? byte : kCp437ToUnicode[byte]);
  }
  return out;
}

}  // namespace platform

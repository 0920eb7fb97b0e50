// Code page 437: the byte set of every text the game shows, and its mapping to Unicode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Unicode code point of every code page 437 byte (0x00-0x1F as the PC's glyphs).
inline constexpr std::array<char32_t, 256> kCp437ToUnicode = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0};

// The byte for a code point, if code page 437 has it. Control characters
// (below 0x20 and 0x7F) map to themselves, not to the PC's picture glyphs.
constexpr std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point) {
  if (code_point < 0x80) return static_cast<std::uint8_t>(code_point);
  for (std::size_t byte = 0x80; byte < 256; ++byte) {
    if (kCp437ToUnicode[byte] == code_point) return static_cast<std::uint8_t>(byte);
  }
  return std::nullopt;
}

// Decodes one UTF-8 sequence at text[pos], advancing pos; nullopt for a malformed one
// (pos then moves past its first byte).
constexpr std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  std::size_t at = pos;
  for (int i = 0; i < extra; ++i, ++at) {
    if (at >= text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[at]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  pos = at;
  return cp;
}

// UTF-8 text to code page 437 bytes; characters that code page 437 lacks are dropped.
std::string Utf8ToCp437(std::string_view utf8);
// The byte for a typed character: its own when code page 437 has it, else for a
// letter with an accent that code page 437 lacks the same letter without the
// accent (Á gives A, õ gives o, Ş gives S); nullopt for anything else.
std::optional<std::uint8_t> TypedCharacterToCp437(char32_t code_point);
// Typed UTF-8 text to code page 437 bytes, each character as TypedCharacterToCp437
// gives it; those it gives nothing for are dropped. Every host's text input goes
// through here, so a name typed with Á is filed with A, not without the letter.
std::string TypedTextToCp437(std::string_view utf8);
// Code page 437 bytes to UTF-8 (control bytes kept as they are).
std::string Cp437ToUtf8(std::string_view cp437);
// Appends one code point (below U+10000, as code page 437 has) as UTF-8.
void AppendUtf8(std::string& out, char32_t code_point);

// A text written in the source as UTF-8 and kept as code page 437 bytes, converted
// while compiling, so that the game's texts read in the code as they are quoted:
//   constexpr Cp437Text kTitle{"Programación"};
// Called only where a game text cannot be converted: not constant, so the
// compiler stops there and names the reason.
void MalformedUtf8InAGameText();
void CharacterMissingFromCodePage437();

template <std::size_t N>
struct Cp437Text {
  char bytes[N] = {};
  std::size_t size = 0;

  consteval Cp437Text(const char (&utf8)[N]) {  // NOLINT: implicit on purpose
    const std::string_view text(utf8, N - 1);
    std::size_t pos = 0;
    while (pos < text.size()) {
      const auto cp = DecodeUtf8(text, pos);
      if (!cp) MalformedUtf8InAGameText();
      const auto byte = UnicodeToCp437(*cp);
      if (!byte) CharacterMissingFromCodePage437();
      bytes[size++] = static_cast<char>(*byte);
    }
  }
  constexpr std::string_view View() const { return {bytes, size}; }
  constexpr operator std::string_view() const { return View(); }  // NOLINT
};

}  // namespace platform

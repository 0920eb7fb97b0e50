// The bitmap font tables converted at build time from the console fonts.
#include "platform/base/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/font_sources.h"
#include "tools/psf.h"

namespace {

// Compares the built-in 8x8 and 8x16 glyph tables byte for byte with the console fonts, then feeds
// hand-built screen font images to the converter's parser. The tables store a glyph as height
// consecutive bytes, one per pixel row, so the glyph for byte b starts at b * height, and both
// comparing helpers count on that. LoadOrFail records a failed load but still returns an empty
// font, which the size check in GlyphEquals turns into plain test failures instead of a read past
// the end.
tools::PsfFont LoadOrFail(const char* path) {
  std::string error;
  auto font = tools::LoadPsf(path, error);
  EXPECT_TRUE(font.has_value()) << path << ": " << error;
  return font.value_or(tools::PsfFont{});
}

template <std::size_t N>
bool GlyphEquals(const std::array<std::uint8_t, N>& table, int height, int byte,
                 const tools::PsfFont& font, int glyph) {
  // Guards the font side only: glyph 0xBD at height 8 needs (189 + 1) * 8 = 1520 bytes. The table
  // side is not checked, so the caller must keep byte below N / height.
  if (font.glyphs.size() < static_cast<std::size_t>((glyph + 1) * height)) return false;
  return std::equal(table.begin() + byte * height, table.begin() + (byte + 1) * height,
                    font.glyphs.begin() + glyph * height);
}

template <std::size_t N>
bool GlyphAll(const std::array<std::uint8_t, N>& table, int height, int byte,
              std::uint8_t row_value) {
  return std::all_of(table.begin() + byte * height, table.begin() + (byte + 1) * height,
                     [&](std::uint8_t row) { return row == row_value; });
}

TEST(BitmapFonts, EightByEightIsCodePage865WithTheThreeCodePage437GlyphsOf850) {
  const auto base = LoadOrFail(tools::kConsoleFont8x8);
  const auto latin = LoadOrFail(tools::kConsoleFont8x8Latin);
  // Cent, yen and right guillemet: where code page 865 has o-slash, O-slash and currency.
  EXPECT_TRUE(GlyphEquals(platform::kFont8x8, 8, 0x9B, latin, 0xBD));
  EXPECT_TRUE(GlyphEquals(platform::kFont8x8, 8, 0x9D, latin, 0xBE));
  EXPECT_TRUE(GlyphEquals(platform::kFont8x8, 8, 0xAF, latin, 0xAF));
  // Makes sure the two sources differ at 0x9B; if they held the same shape, the match with the
  // Latin font above would prove nothing.
  EXPECT_FALSE(GlyphEquals(platform::kFont8x8, 8, 0x9B, base, 0x9B)) << "patch not applied";
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == 0x9B || byte == 0x9D || byte == 0xAF) continue;
    EXPECT_TRUE(GlyphEquals(platform::kFont8x8, 8, byte, base, byte)) << "byte " << byte;
  }
}

TEST(BitmapFonts, EightBySixteenIsTheDefaultConsoleFont) {
  const auto font = LoadOrFail(tools::kConsoleFont8x16);
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_TRUE(GlyphEquals(platform::kFont8x16, 16, byte, font, byte)) << "byte " << byte;
  }
}

TEST(BitmapFonts, GlyphsHaveTheirCodePage437Shapes) {
  EXPECT_TRUE(GlyphAll(platform::kFont8x8, 8, ' ', 0x00));
  EXPECT_TRUE(GlyphAll(platform::kFont8x16, 16, ' ', 0x00));
  EXPECT_FALSE(GlyphAll(platform::kFont8x8, 8, 'A', 0x00));
  EXPECT_FALSE(GlyphAll(platform::kFont8x16, 16, 'A', 0x00));
  EXPECT_TRUE(GlyphAll(platform::kFont8x8, 8, 0xDB, 0xFF));  // full block
  EXPECT_TRUE(GlyphAll(platform::kFont8x16, 16, 0xDB, 0xFF));
  // Upper half block: top rows full, bottom rows empty.
  EXPECT_EQ(platform::kFont8x8[0xDF * 8], 0xFF);
  // Offset 0xDF * 8 + 7 = 1791 is the glyph's eighth and last row.
  EXPECT_EQ(platform::kFont8x8[0xDF * 8 + 7], 0x00);
  // 'I' in the 8x8 font is a symmetric upright bar, the same on its top and bottom rows.
  const int i_top = platform::kFont8x8['I' * 8];
  EXPECT_NE(i_top, 0);
  EXPECT_EQ(i_top, platform::kFont8x8['I' * 8 + 6]);
}

std::vector<std::uint8_t> Psf2(std::uint32_t count, std::uint32_t height, std::uint32_t width,
                               std::uint32_t glyph_size, std::size_t glyph_bytes) {
  std::vector<std::uint8_t> bytes;
  // The fields follow the file's order, not the parameters': glyph_size comes before height and
  // width. Eight 32-bit fields make the 32-byte header that the third one announces.
  for (const std::uint32_t field : {0x864AB572u, 0u, 32u, 0u, count, glyph_size, height, width}) {
    // Lowest byte first whatever the host's byte order: 0x864AB572 is stored as 72 B5 4A 86.
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<std::uint8_t>(field >> shift));
  }
  bytes.resize(bytes.size() + glyph_bytes, 0x5A);
  return bytes;
}

std::vector<std::uint8_t> Psf1(std::uint8_t mode, std::uint8_t height, std::size_t glyph_bytes) {
  // Sized first and the header written in: growing a 4-byte vector trips a false
  // array-bounds warning of GCC 12 at -O2.
  std::vector<std::uint8_t> bytes(4 + glyph_bytes, 0xA5);
  bytes[0] = 0x36;
  bytes[1] = 0x04;
  bytes[2] = mode;
  bytes[3] = height;
  return bytes;
}

TEST(BitmapFonts, ConverterReadsBothScreenFontHeadersAndRefusesBadOnes) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int glyphs;  // 0: refused
    int height;
  };
  // Each refused PSF case breaks one thing: the short ones lack a single byte, and the wide and
  // odd-sized ones carry as much glyph data as their header claims. The 100 extra bytes of the
  // Unicode case stand for the table behind the glyphs.
  const Case cases[] = {
      {"PSF1 256 glyphs", Psf1(0, 8, 256 * 8), 256, 8},
      {"PSF1 512 glyphs with a Unicode table", Psf1(0x03, 16, 512 * 16 + 100), 512, 16},
      {"PSF1 cut short", Psf1(0, 8, 256 * 8 - 1), 0, 0},
      {"PSF1 zero height", Psf1(0, 0, 0), 0, 0},
      {"PSF2 8x16", Psf2(256, 16, 8, 16, 256 * 16), 256, 16},
      {"PSF2 cut short", Psf2(256, 16, 8, 16, 256 * 16 - 1), 0, 0},
      {"PSF2 9 pixels wide", Psf2(256, 16, 9, 32, 256 * 32), 0, 0},
      {"PSF2 glyph size not height", Psf2(256, 16, 8, 17, 256 * 17), 0, 0},
      {"neither", {'P', 'S', 'F', '3', 0, 0, 0, 0}, 0, 0},
      {"empty", {}, 0, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto font = tools::ParsePsf(c.bytes, error);
    if (c.glyphs == 0) {
      EXPECT_FALSE(font.has_value()) << c.what;
      // A refusal must also say why, since LoadOrFail prints that text.
      EXPECT_FALSE(error.empty()) << c.what;
      continue;
    }
    ASSERT_TRUE(font.has_value()) << c.what << ": " << error;
    EXPECT_EQ(font->glyph_count, c.glyphs) << c.what;
    EXPECT_EQ(font->height, c.height) << c.what;
    // Exact size: in the Unicode case 512 * 16 = 8192 bytes, so the trailing 100 must not be taken
    // in as glyphs.
    EXPECT_EQ(font->glyphs.size(), static_cast<std::size_t>(c.glyphs * c.height)) << c.what;
  }
}

}  // namespace

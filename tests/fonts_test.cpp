// The bitmap font tables converted at build time from the console fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/fonts.h"
#include "tools/font_sources.h"
#include "tools/psf.h"

namespace {

tools::PsfFont LoadOrFail(const char* path) {
  std::string error;
  auto font = tools::LoadPsf(path, error);
  EXPECT_TRUE(font.has_value()) << path << ": " << error;
  return font.value_or(tools::PsfFont{});
}

template <std::size_t N>
bool GlyphEquals(const std::array<std::uint8_t, N>& table, int height, int byte,
                 const tools::PsfFont& font, int glyph) {
  if (font.glyphs.size() < static_cast<std::size_t>((glyph + 1) * height)) return false;
  return std::equal(table.begin() + byte * height, table.begin() + (byte + 1) * height,
                    font.glyphs.begin() + glyph * height);
}

template <std::size_t N>
bool GlyphAll(const std::array<std::uint8_t, N>& table, int height, int byte, std::uint8_t row_value) {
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
  EXPECT_EQ(platform::kFont8x8[0xDF * 8 + 7], 0x00);
  // 'I' in the 8x8 font is a symmetric upright bar, the same on its top and bottom rows.
  const int i_top = platform::kFont8x8['I' * 8];
  EXPECT_NE(i_top, 0);
  EXPECT_EQ(i_top, platform::kFont8x8['I' * 8 + 6]);
}

}  // namespace

// Bitmap fonts converted at build time from the system's console fonts.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// 8x8 glyphs of all 256 code page 437 characters; 8 rows per glyph, bit 7 leftmost.
extern const std::array<std::uint8_t, 256 * 8> kFont8x8;
// 8x16 glyphs of the text console, code page 437 order; 16 rows per glyph, bit 7 leftmost.
extern const std::array<std::uint8_t, 256 * 16> kFont8x16;

}  // namespace platform

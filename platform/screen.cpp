// The process's one emulated screen and its rendering into RGB frames.
#include "platform/screen.h"

#include <algorithm>
#include <cstddef>

#include "platform/fonts.h"

namespace platform {
namespace {

// Turns the emulated screen into 32-bit colour pixels, row by row. RenderFrame checks the buffer
// and picks a path by display mode: graphics pixels go straight through the palette, while text
// cells are drawn from the font with their attribute colours and the cursor. Both paths write
// exactly kFramePixels values and leave the screen unchanged.
inline constexpr std::size_t kFramePixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
inline constexpr int kCursorFirstLine = 14;  // the underline covers the cell's last two scan lines

// For every glyph row byte, eight all-ones or all-zeros words, leftmost first:
// a cell row becomes background ^ ((foreground ^ background) & mask), with no branch.
constexpr std::array<std::array<std::uint32_t, 8>, 256> MakeRowMasks() {
  std::array<std::array<std::uint32_t, 8>, 256> masks{};
  for (std::size_t bits = 0; bits < 256; ++bits) {
    for (std::size_t column = 0; column < 8; ++column) {
      masks[bits][column] = (bits & (0x80u >> column)) != 0 ? 0xFFFFFFFFu : 0u;
    }
  }
  return masks;
}
// Built at compile time and indexed by a glyph's row byte: 0x81 selects the words that light only
// the first and last pixel of a cell row.
constexpr auto kRowMasks = MakeRowMasks();

void RenderGraphics(const Screen& screen, std::uint32_t* out) {
  // The mask keeps the palette index within 0 to 15 whatever the stored byte holds.
  for (std::size_t i = 0; i < kFramePixels; ++i) out[i] = kPalette[screen.pixels[i] & 0x0F];
}

void RenderText(const Screen& screen, bool cursor_on, std::uint32_t* out) {
  const std::size_t text_top = static_cast<std::size_t>(kTextTop) * kScreenWidth;
  const std::size_t text_end = text_top + static_cast<std::size_t>(kTextRows * kCellHeight) * kScreenWidth;
  // The text rows do not write above text_top or from text_end on, so both bands are filled here;
  // otherwise the caller's old pixels would show through.
  std::fill(out, out + text_top, kPalette[0]);
  std::fill(out + text_end, out + kFramePixels, kPalette[0]);

  for (int row = 0; row < kTextRows; ++row) {
    std::uint32_t* row_top = out + text_top + static_cast<std::size_t>(row * kCellHeight) * kScreenWidth;
    for (int column = 0; column < kTextColumns; ++column) {
      const TextCell cell = screen.Cell(column, row);
      // The low four bits are the foreground and bits 4 to 6 the background: 0x1F is colour 15 on
      // colour 1, and 0x9F draws the same.
      const std::uint32_t foreground = kPalette[cell.attribute & 0x0F];
      // Bit 7 would blink on the PC; the picture ignores it.
      const std::uint32_t background = kPalette[(cell.attribute >> 4) & 0x07];
      const std::uint32_t difference = foreground ^ background;
      const std::uint8_t* glyph = &kFont8x16[static_cast<std::size_t>(cell.character) * kCellHeight];
      const bool cursor_here = cursor_on && screen.cursor_wanted && column == screen.cursor_column &&
                               row == screen.cursor_row;
      std::uint32_t* cell_top = row_top + static_cast<std::size_t>(column * kCellWidth);
      for (int line = 0; line < kCellHeight; ++line) {
        std::uint32_t* pixel = cell_top + static_cast<std::size_t>(line) * kScreenWidth;
        // The cursor replaces the glyph's last lines across the whole cell, in the cell's own
        // foreground. A cursor position outside the grid matches no cell and draws nothing.
        if (cursor_here && line >= kCursorFirstLine) {
          std::fill(pixel, pixel + kCellWidth, foreground);
          continue;
        }
        const auto& mask = kRowMasks[glyph[line]];
        for (int x = 0; x < kCellWidth; ++x) pixel[x] = background ^ (difference & mask[static_cast<std::size_t>(x)]);
      }
    }
  }
}

}  // namespace

// The screen is made on the first call, and later calls return that same object.
Screen& TheScreen() {
  static Screen screen;
  return screen;
}

void RenderFrame(const Screen& screen, bool cursor_on, std::span<std::uint32_t> rgb) {
  // A buffer that is too short is left untouched, with no error to the caller; in a longer one the
  // pixels past the frame keep their values.
  if (rgb.size() < kFramePixels) return;
  if (screen.mode == DisplayMode::kGraphics) {
    RenderGraphics(screen, rgb.data());
  } else {
    RenderText(screen, cursor_on, rgb.data());
  }
}

}  // namespace platform

// The emulated display: a 640x480 16-colour picture and an 80x25 text screen.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace platform {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
// The 640x400 text picture stands centred in the 640x480 frame.
inline constexpr int kTextTop = (kScreenHeight - kTextRows * kCellHeight) / 2;

using Palette = std::array<std::uint32_t, 16>;  // 0xRRGGBB per colour index

// Standard VGA default palette: what the game shows.
inline constexpr Palette kPalette = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                     0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                     0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The palette a player may choose instead: the eight peg colours (1, 2, 4, 5,
// 6, 14, 13, 7) and the empty peg's black stay apart under protanopia,
// deuteranopia and tritanopia, and the dialogs' text (10) is dark enough to
// read on their grey panel (7). The indices keep their roles; only what they
// look like changes.
inline constexpr Palette kAccessiblePalette = {
    0x000000, 0x0060DC, 0x19DE7C, 0x00AAAA, 0xFF1D1A, 0x764578, 0xAD353C, 0xAAAAAA,
    0x555555, 0x5555FF, 0x0A3A0A, 0x55FFFF, 0xFF5555, 0xFB98FE, 0xBBFF64, 0xFFFFFF};

enum class PaletteChoice : std::uint8_t { kStandard, kAccessible };

constexpr const Palette& PaletteColours(PaletteChoice choice) {
  return choice == PaletteChoice::kAccessible ? kAccessiblePalette : kPalette;
}

enum class DisplayMode { kText, kGraphics };

struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;  // high nibble background, low nibble foreground
};

struct Screen {
  DisplayMode mode = DisplayMode::kText;
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};  // colour indices 0-15
  std::array<TextCell, kTextColumns * kTextRows> cells{};
  int cursor_column = 0;  // 0-based
  int cursor_row = 0;     // 0-based
  // The console is waiting for a key or a line: the blinking underline cursor shows.
  bool cursor_wanted = false;
  // The mouse layer's show/hide counter is at 0 (set by the mouse layer).
  bool pointer_shown = false;
  // Mouse pointer visible: graphics mode and the show/hide counter at 0.
  bool pointer_visible = false;
  // Set by every operation that changes what a host would show; cleared by the
  // wait primitive once the frame has been presented.
  bool changed = true;

  std::uint8_t& Pixel(int x, int y) {
    return pixels[static_cast<std::size_t>(y * kScreenWidth + x)];
  }
  std::uint8_t Pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * kScreenWidth + x)];
  }
  TextCell& Cell(int column, int row) {
    return cells[static_cast<std::size_t>(row * kTextColumns + column)];
  }
  const TextCell& Cell(int column, int row) const {
    return cells[static_cast<std::size_t>(row * kTextColumns + column)];
  }
};

// The one screen of the process.
Screen& TheScreen();

// The screen back to its state at the start of a process. One that TheScreen
// never handed out is still in it and is left untouched.
void ResetScreen();
// Recomputes TheScreen().pointer_visible from pointer_shown and the mode.
// Whatever changes either calls it (the mouse layer, RestoreTextScreen, InitGraph,
// CloseGraphics).
void UpdatePointerVisibility();

// What a host shows over the game's picture, never part of it: the picture
// dumps and the golden files are rendered with none.
enum class FrameOverlay : std::uint8_t {
  kNone,
  // The outline of the box that keys selected (SelectionOutline in
  // key_targets.h): a band inside its outline, light cyan (11) between two
  // lines of black (0), which stands out on every fill of both palettes.
  kKeySelection,
};

// Renders what the screen shows into 640x480 0xRRGGBB pixels: the picture in
// graphics mode, the text cells with the 8x16 font in text mode (with the
// cursor underline when cursor_wanted and cursor_on).
void RenderFrame(const Screen& screen, bool cursor_on, std::span<std::uint32_t> rgb,
                 PaletteChoice palette = PaletteChoice::kStandard,
                 FrameOverlay overlay = FrameOverlay::kNone);
// The same in the words of `colours`, which may be any 32-bit pixel layout:
// a host whose surface wants another layout renders into it directly.
void RenderFrame(const Screen& screen, bool cursor_on, std::span<std::uint32_t> pixels,
                 const Palette& colours, FrameOverlay overlay = FrameOverlay::kNone);

// Renders again only the text cell under the cursor, into a frame that
// RenderFrame made of the same cells: all that a blink of the cursor changes.
void RenderCursorCell(const Screen& screen, bool cursor_on, std::span<std::uint32_t> rgb,
                      PaletteChoice palette = PaletteChoice::kStandard);

// The same two as colour indices 0-15, a byte a pixel: for a host that maps the
// colours itself as it copies the frame out, in a quarter of the memory.
void RenderFrameIndices(const Screen& screen, bool cursor_on, std::span<std::uint8_t> indices,
                        FrameOverlay overlay = FrameOverlay::kNone);
void RenderCursorCellIndices(const Screen& screen, bool cursor_on, std::span<std::uint8_t> indices);

}  // namespace platform

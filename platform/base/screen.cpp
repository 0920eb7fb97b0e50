// The process's one emulated screen and its rendering into RGB frames.
#include "platform/base/screen.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/base/fonts.h"
#include "platform/base/key_targets.h"

namespace platform {
namespace {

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
constexpr auto kRowMasks = MakeRowMasks();

// Two neighbouring pixels at a time: the colours of every pair of indices, laid
// out as they stand in memory, halve the table look-ups of a frame.
constexpr std::array<std::uint64_t, 256> MakePairColours(const Palette& palette) {
  std::array<std::uint64_t, 256> pairs{};
  for (std::size_t left = 0; left < 16; ++left) {
    for (std::size_t right = 0; right < 16; ++right) {
      const std::uint64_t first =
          std::endian::native == std::endian::little ? palette[left] : palette[right];
      const std::uint64_t second =
          std::endian::native == std::endian::little ? palette[right] : palette[left];
      pairs[left | (right << 4)] = first | (second << 32);
    }
  }
  return pairs;
}

void RenderGraphics(const Screen& screen, const std::array<std::uint64_t, 256>& pair_colours,
                    std::uint32_t* out) {
  const std::uint8_t* pixels = screen.pixels.data();
  for (std::size_t i = 0; i < kFramePixels; i += 2) {
    const std::uint64_t pair = pair_colours[(pixels[i] & 0x0Fu) | ((pixels[i + 1] & 0x0Fu) << 4)];
    std::memcpy(out + i, &pair, sizeof pair);
  }
}

bool CursorInside(const Screen& screen) {
  return screen.cursor_column >= 0 && screen.cursor_column < kTextColumns &&
         screen.cursor_row >= 0 && screen.cursor_row < kTextRows;
}

// The colour indices themselves, for frames kept as indices.
constexpr std::array<std::uint8_t, 16> MakeIndexColours() {
  std::array<std::uint8_t, 16> indices{};
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i);
  return indices;
}
constexpr auto kIndexColours = MakeIndexColours();

// A frame's pixels are 32-bit words of a palette's colours or bytes of the
// colour indices; the drawing is the same for both.
template <typename Pixel>
using Colours = std::array<Pixel, 16>;

void RenderGraphics(const Screen& screen, std::uint8_t* out) {
  const std::uint8_t* pixels = screen.pixels.data();
  for (std::size_t i = 0; i < kFramePixels; ++i) out[i] = pixels[i] & 0x0Fu;
}

// The underline over the cursor's cell, in the cell's foreground colour.
template <typename Pixel>
void DrawCursor(const Screen& screen, const Colours<Pixel>& palette, Pixel* out) {
  if (!screen.cursor_wanted || !CursorInside(screen)) return;
  const Pixel foreground =
      palette[screen.Cell(screen.cursor_column, screen.cursor_row).attribute & 0x0F];
  for (int line = kCursorFirstLine; line < kCellHeight; ++line) {
    const int y = kTextTop + screen.cursor_row * kCellHeight + line;
    Pixel* pixel = out + static_cast<std::size_t>(y) * kScreenWidth +
                   static_cast<std::size_t>(screen.cursor_column * kCellWidth);
    std::fill(pixel, pixel + kCellWidth, foreground);
  }
}

template <typename Pixel>
void RenderText(const Screen& screen, bool cursor_on, const Colours<Pixel>& palette, Pixel* out) {
  const std::size_t text_top = static_cast<std::size_t>(kTextTop) * kScreenWidth;
  const std::size_t text_end =
      text_top + static_cast<std::size_t>(kTextRows * kCellHeight) * kScreenWidth;
  std::fill(out, out + text_top, palette[0]);
  std::fill(out + text_end, out + kFramePixels, palette[0]);

  // Scan line by scan line, so the frame is written in order.
  struct CellColours {
    Pixel background;
    Pixel difference;  // foreground ^ background
    const std::uint8_t* glyph;
  };
  std::array<CellColours, kTextColumns> colours;
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const TextCell cell = screen.Cell(column, row);
      const Pixel foreground = palette[cell.attribute & 0x0F];
      // Bit 7 would blink on the PC; the picture ignores it.
      const Pixel background = palette[(cell.attribute >> 4) & 0x07];
      colours[static_cast<std::size_t>(column)] = {
          background, static_cast<Pixel>(foreground ^ background),
          &kFont8x16[static_cast<std::size_t>(cell.character) * kCellHeight]};
    }
    Pixel* pixel = out + text_top + static_cast<std::size_t>(row * kCellHeight) * kScreenWidth;
    for (int line = 0; line < kCellHeight; ++line) {
      for (const CellColours& cell : colours) {
        const auto& mask = kRowMasks[cell.glyph[line]];
        for (std::size_t x = 0; x < kCellWidth; ++x)
          pixel[x] = static_cast<Pixel>(cell.background ^ (cell.difference & mask[x]));
        pixel += kCellWidth;
      }
    }
  }

  if (cursor_on) DrawCursor(screen, palette, out);
}

// The selection's band: from the box's outline inwards, one line of each.
constexpr std::array<std::uint8_t, 4> kOutlineBand = {0, 11, 11, 0};

template <typename Pixel>
void DrawSelectionOutline(const Colours<Pixel>& colours, Pixel* out) {
  const std::optional<OutlineBox> box = SelectionOutline();
  if (!box) return;
  for (std::size_t ring = 0; ring < kOutlineBand.size(); ++ring) {
    const Pixel colour = colours[kOutlineBand[ring]];
    const int inset = static_cast<int>(ring) + 1;
    const int left = std::max(box->left + inset, 0);
    const int right = std::min(box->right - inset, kScreenWidth - 1);
    const int top = std::max(box->top + inset, 0);
    const int bottom = std::min(box->bottom - inset, kScreenHeight - 1);
    if (left > right || top > bottom) return;
    for (int x = left; x <= right; ++x) {
      out[static_cast<std::size_t>(top) * kScreenWidth + static_cast<std::size_t>(x)] = colour;
      out[static_cast<std::size_t>(bottom) * kScreenWidth + static_cast<std::size_t>(x)] = colour;
    }
    for (int y = top; y <= bottom; ++y) {
      out[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(left)] = colour;
      out[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(right)] = colour;
    }
  }
}

// The text cell under the cursor alone, into a frame of the same cells.
template <typename Pixel>
void RenderCell(const Screen& screen, bool cursor_on, const Colours<Pixel>& palette, Pixel* out) {
  if (screen.mode != DisplayMode::kText || !CursorInside(screen)) return;
  const TextCell cell = screen.Cell(screen.cursor_column, screen.cursor_row);
  const Pixel foreground = palette[cell.attribute & 0x0F];
  const Pixel background = palette[(cell.attribute >> 4) & 0x07];
  const std::uint8_t* glyph = &kFont8x16[static_cast<std::size_t>(cell.character) * kCellHeight];
  for (int line = 0; line < kCellHeight; ++line) {
    const int y = kTextTop + screen.cursor_row * kCellHeight + line;
    Pixel* pixel = out + static_cast<std::size_t>(y) * kScreenWidth +
                   static_cast<std::size_t>(screen.cursor_column * kCellWidth);
    const auto& mask = kRowMasks[glyph[line]];
    for (std::size_t x = 0; x < kCellWidth; ++x)
      pixel[x] = static_cast<Pixel>(background ^ ((foreground ^ background) & mask[x]));
  }
  if (cursor_on) DrawCursor(screen, palette, out);
}

}  // namespace

namespace {

// Its first state is in the program's image: a process that never draws in
// graphics mode never touches the picture's pages.
constinit Screen the_screen;

// Until the screen is first handed out it is as the process started it, and a
// reset need not write its 0.3 MB picture (a fresh process would fault every
// page of it in, for zeros it already holds). Once handed out, a reference may
// be kept anywhere, so every later reset makes it afresh.
constinit std::atomic<bool> handed_out{false};

}  // namespace

Screen& TheScreen() {
  handed_out.store(true, std::memory_order_relaxed);
  return the_screen;
}

void UpdatePointerVisibility() {
  Screen& screen = TheScreen();
  const bool visible = screen.pointer_shown && screen.mode == DisplayMode::kGraphics;
  if (screen.pointer_visible == visible) return;
  screen.pointer_visible = visible;
  screen.changed = true;
}

void ResetScreen() {
  if (!handed_out.load(std::memory_order_relaxed)) return;
  // Made afresh in place: assigning a temporary would put the whole picture on
  // the stack, which a process short of memory may not have.
  std::destroy_at(&the_screen);
  std::construct_at(&the_screen);
}

void RenderFrame(const Screen& screen, bool cursor_on, std::span<std::uint32_t> rgb,
                 PaletteChoice palette, FrameOverlay overlay) {
  RenderFrame(screen, cursor_on, rgb, PaletteColours(palette), overlay);
}

void RenderFrame(const Screen& screen, bool cursor_on, std::span<std::uint32_t> pixels,
                 const Palette& colours, FrameOverlay overlay) {
  if (pixels.size() < kFramePixels) return;
  if (screen.mode == DisplayMode::kGraphics) {
    // 256 pairs made for a frame of 153,600: cheaper than a table kept per palette.
    RenderGraphics(screen, MakePairColours(colours), pixels.data());
    // Only the board and the dialogs have boxes that keys choose.
    if (overlay == FrameOverlay::kKeySelection) DrawSelectionOutline(colours, pixels.data());
  } else {
    RenderText(screen, cursor_on, colours, pixels.data());
  }
}

void RenderCursorCell(const Screen& screen, bool cursor_on, std::span<std::uint32_t> rgb,
                      PaletteChoice palette_choice) {
  if (rgb.size() < kFramePixels) return;
  RenderCell(screen, cursor_on, PaletteColours(palette_choice), rgb.data());
}

void RenderFrameIndices(const Screen& screen, bool cursor_on, std::span<std::uint8_t> indices,
                        FrameOverlay overlay) {
  if (indices.size() < kFramePixels) return;
  if (screen.mode == DisplayMode::kGraphics) {
    RenderGraphics(screen, indices.data());
    if (overlay == FrameOverlay::kKeySelection) DrawSelectionOutline(kIndexColours, indices.data());
  } else {
    RenderText(screen, cursor_on, kIndexColours, indices.data());
  }
}

void RenderCursorCellIndices(const Screen& screen, bool cursor_on,
                             std::span<std::uint8_t> indices) {
  if (indices.size() < kFramePixels) return;
  RenderCell(screen, cursor_on, kIndexColours, indices.data());
}

}  // namespace platform

// Which parts of a 640x480 frame differ from the frame shown before it, for the
// hosts that redraw only those.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// A rectangle of pixels: [x, x + width) x [y, y + height).
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The rectangles of a 640x480 frame that differ from the previous one: each run
// of consecutive changed rows, across the columns that changed in them. Empty
// when nothing changed. The window keeps its frames as colour indices, the
// browser as the canvas's RGBA words.
std::vector<PixelRect> ChangedRects(std::span<const std::uint8_t> previous,
                                    std::span<const std::uint8_t> next);
std::vector<PixelRect> ChangedRects(std::span<const std::uint32_t> previous,
                                    std::span<const std::uint32_t> next);

}  // namespace platform

// Which parts of a 640x480 frame differ from the frame shown before it, for the
// hosts that redraw only those.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/base/screen.h"

namespace platform {

// A rectangle of pixels: [x, x + width) x [y, y + height).
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// Calls visit(PixelRect) for each rectangle of a 640x480 frame that differs
// from the previous one, as ChangedRects lists them. A template, so that a host
// that draws each rectangle at once (the browser's) carries no list of them.
template <typename Pixel, typename Visit>
void ForEachChangedRect(const Pixel* previous, const Pixel* next, Visit&& visit) {
  constexpr std::size_t kRowBytes = kScreenWidth * sizeof(Pixel);
  int run_top = -1;
  int run_left = 0;
  int run_right = 0;  // one past the last changed column
  for (int y = 0; y <= kScreenHeight; ++y) {
    const Pixel* old_row = previous + static_cast<std::size_t>(y) * kScreenWidth;
    const Pixel* new_row = next + static_cast<std::size_t>(y) * kScreenWidth;
    if (y == kScreenHeight || std::memcmp(old_row, new_row, kRowBytes) == 0) {
      if (run_top >= 0) visit(PixelRect{run_left, run_top, run_right - run_left, y - run_top});
      run_top = -1;
      continue;
    }
    int left = 0;
    while (old_row[left] == new_row[left]) ++left;
    int right = kScreenWidth;
    while (old_row[right - 1] == new_row[right - 1]) --right;
    if (run_top < 0) {
      run_top = y;
      run_left = left;
      run_right = right;
    } else {
      run_left = std::min(run_left, left);
      run_right = std::max(run_right, right);
    }
  }
}

// The rectangles of a 640x480 frame that differ from the previous one: each run
// of consecutive changed rows, across the columns that changed in them. Empty
// when nothing changed. The window keeps its frames as colour indices, the
// browser as the canvas's RGBA words.
std::vector<PixelRect> ChangedRects(std::span<const std::uint8_t> previous,
                                    std::span<const std::uint8_t> next);
std::vector<PixelRect> ChangedRects(std::span<const std::uint32_t> previous,
                                    std::span<const std::uint32_t> next);

}  // namespace platform

// The changed-rows scan of two frames, as lists of rectangles.
#include "platform/graphics/frame_changes.h"

namespace platform {

// Only the pointers reach the scan, so both frames must hold all 640x480 pixels. Changed rows 10
// to 12 and 20 give two rectangles, 3 rows and 1 row high.
std::vector<PixelRect> ChangedRects(std::span<const std::uint8_t> previous,
                                    std::span<const std::uint8_t> next) {
  std::vector<PixelRect> rects;
  ForEachChangedRect(previous.data(), next.data(), [&](const PixelRect& r) { rects.push_back(r); });
  return rects;
}

// Whole words are compared, so a change in one byte counts.
std::vector<PixelRect> ChangedRects(std::span<const std::uint32_t> previous,
                                    std::span<const std::uint32_t> next) {
  std::vector<PixelRect> rects;
  ForEachChangedRect(previous.data(), next.data(), [&](const PixelRect& r) { rects.push_back(r); });
  return rects;
}

}  // namespace platform

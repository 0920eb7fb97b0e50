// The changed-rows scan of two frames, for any pixel type.
#include "platform/graphics/frame_changes.h"

#include <algorithm>
#include <cstring>

#include "platform/base/screen.h"

namespace platform {
namespace {

template <typename Pixel>
std::vector<PixelRect> ScanRows(std::span<const Pixel> previous, std::span<const Pixel> next) {
  std::vector<PixelRect> rects;
  constexpr std::size_t kRowBytes = kScreenWidth * sizeof(Pixel);
  int run_top = -1;
  int run_left = 0;
  int run_right = 0;  // one past the last changed column
  auto close_run = [&](int end_row) {
    if (run_top >= 0) rects.push_back({run_left, run_top, run_right - run_left, end_row - run_top});
    run_top = -1;
  };
  for (int y = 0; y < kScreenHeight; ++y) {
    const Pixel* old_row = previous.data() + static_cast<std::size_t>(y) * kScreenWidth;
    const Pixel* new_row = next.data() + static_cast<std::size_t>(y) * kScreenWidth;
    if (std::memcmp(old_row, new_row, kRowBytes) == 0) {
      close_run(y);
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
  close_run(kScreenHeight);
  return rects;
}

}  // namespace

std::vector<PixelRect> ChangedRects(std::span<const std::uint8_t> previous,
                                    std::span<const std::uint8_t> next) {
  return ScanRows(previous, next);
}

std::vector<PixelRect> ChangedRects(std::span<const std::uint32_t> previous,
                                    std::span<const std::uint32_t> next) {
  return ScanRows(previous, next);
}

}  // namespace platform

// Placement of the picture in the window and pointer mapping.
#include "platform/sdl/picture_fit.h"

#include <algorithm>

#include "platform/base/screen.h"

namespace platform {
namespace {

// Smallest n with n * denominator >= numerator (both non-negative).
int DivideUp(long numerator, long denominator) {
  return static_cast<int>((numerator + denominator - 1) / denominator);
}

}  // namespace

int InitialScale(int usable_width, int usable_height) {
  const int by_width = (usable_width - kDecorationWidth) / kScreenWidth;
  const int by_height = (usable_height - kDecorationHeight) / kScreenHeight;
  return std::max(1, std::min(by_width, by_height));
}

PixelRect FitPicture(int window_width, int window_height) {
  window_width = std::max(window_width, 0);
  window_height = std::max(window_height, 0);
  int width = 0;
  int height = 0;
  const int scale = std::min(window_width / kScreenWidth, window_height / kScreenHeight);
  if (scale >= 1) {
    width = kScreenWidth * scale;
    height = kScreenHeight * scale;
  } else if (window_width * kScreenHeight <= window_height * kScreenWidth) {
    width = window_width;  // narrower than 4:3: the width decides
    height = window_width * kScreenHeight / kScreenWidth;
  } else {
    height = window_height;
    width = window_height * kScreenWidth / kScreenHeight;
  }
  return {(window_width - width) / 2, (window_height - height) / 2, width, height};
}

std::pair<int, int> WindowToPicture(const PixelRect& viewport, int window_x, int window_y) {
  if (viewport.width <= 0 || viewport.height <= 0) return {0, 0};
  const long dx = std::clamp(window_x - viewport.x, 0, viewport.width - 1);
  const long dy = std::clamp(window_y - viewport.y, 0, viewport.height - 1);
  return {static_cast<int>(dx * kScreenWidth / viewport.width),
          static_cast<int>(dy * kScreenHeight / viewport.height)};
}

PixelRect PictureToWindow(const PixelRect& viewport, const PixelRect& rect) {
  // Window column x shows picture column x * 640 / width: the first window column
  // of picture column c is the smallest x with x * 640 >= c * width.
  const int x0 = DivideUp(static_cast<long>(rect.x) * viewport.width, kScreenWidth);
  const int x1 = DivideUp(static_cast<long>(rect.x + rect.width) * viewport.width, kScreenWidth);
  const int y0 = DivideUp(static_cast<long>(rect.y) * viewport.height, kScreenHeight);
  const int y1 = DivideUp(static_cast<long>(rect.y + rect.height) * viewport.height, kScreenHeight);
  return {viewport.x + x0, viewport.y + y0, x1 - x0, y1 - y0};
}

}  // namespace platform

// The scaled copy of the picture into window pixels, and the bars beside it.
#include "platform/sdl/frame_copy.h"

#include <cstring>

#include "platform/base/screen.h"

namespace platform {
namespace {

// WidenRow at a factor known when compiled: all the copies of a pixel are one
// store of fixed size, which the compiler widens.
template <std::size_t kScale>
void WidenRowBy(const std::uint8_t* in, int columns, const PixelColours& colours,
                std::uint8_t* out) {
  for (const std::uint8_t* end = in + columns; in != end; ++in) {
    std::uint32_t copies[kScale];
    for (std::size_t copy = 0; copy < kScale; ++copy) copies[copy] = colours[*in & 0x0Fu];
    std::memcpy(out, copies, sizeof copies);
    out += sizeof copies;
  }
}

// The columns [first_column, first_column + columns) of one picture row, in a
// 32-bit layout at a whole factor: each picture pixel written scale times, with
// no division per window pixel.
void WidenRow(const std::uint8_t* in, int first_column, int columns, int scale,
              const PixelColours& colours, std::uint8_t* out) {
  const std::uint8_t* first = in + first_column;
  switch (scale) {
    case 1:
      for (int column = 0; column < columns; ++column, out += 4)
        std::memcpy(out, &colours[first[column] & 0x0Fu], 4);
      return;
    case 2:
      return WidenRowBy<2>(first, columns, colours, out);
    case 3:
      return WidenRowBy<3>(first, columns, colours, out);
    case 4:
      return WidenRowBy<4>(first, columns, colours, out);
    default:
      break;
  }
  for (int column = 0; column < columns; ++column) {
    for (int copy = 0; copy < scale; ++copy, out += 4)
      std::memcpy(out, &colours[first[column] & 0x0Fu], 4);
  }
}

// One window row at any other size, or in a layout other than 32 bits.
void MapRow(const std::uint8_t* in, const PixelRect& viewport, const PixelRect& target, int bytes,
            const PixelColours& colours, std::uint8_t* out) {
  for (int x = target.x; x < target.x + target.width; ++x) {
    const int column = (x - viewport.x) * kScreenWidth / viewport.width;
    std::memcpy(out + static_cast<std::size_t>(x - target.x) * static_cast<std::size_t>(bytes),
                &colours[in[column] & 0x0Fu], static_cast<std::size_t>(bytes));
  }
}

}  // namespace

PixelRect ScaleRect(const std::uint8_t* picture, const PixelColours& colours,
                    const PixelRect& viewport, const PixelRect& rect, const PixelRows& window) {
  const PixelRect target = PictureToWindow(viewport, rect);
  if (target.width <= 0 || target.height <= 0) return {};
  const int bytes = window.bytes_per_pixel;
  const int scale = viewport.width / kScreenWidth;
  const bool whole_factor = bytes == 4 && scale >= 1 && viewport.width == scale * kScreenWidth;
  const std::size_t span_bytes =
      static_cast<std::size_t>(target.width) * static_cast<std::size_t>(bytes);
  int previous_source_row = -1;
  const std::uint8_t* previous_row = nullptr;
  for (int y = target.y; y < target.y + target.height; ++y) {
    std::uint8_t* out = window.pixels + static_cast<std::size_t>(y) * window.pitch +
                        static_cast<std::size_t>(target.x) * static_cast<std::size_t>(bytes);
    const int source_row = (y - viewport.y) * kScreenHeight / viewport.height;
    if (source_row == previous_source_row) {
      std::memcpy(out, previous_row, span_bytes);  // the same picture row, magnified
      continue;
    }
    const std::uint8_t* in = picture + static_cast<std::size_t>(source_row) * kScreenWidth;
    if (whole_factor) {
      WidenRow(in, (target.x - viewport.x) / scale, target.width / scale, scale, colours, out);
    } else {
      MapRow(in, viewport, target, bytes, colours, out);
    }
    previous_source_row = source_row;
    previous_row = out;
  }
  return target;
}

std::vector<PixelRect> BarRects(int window_width, int window_height, const PixelRect& viewport) {
  const int right = viewport.x + viewport.width;
  const int bottom = viewport.y + viewport.height;
  const PixelRect bars[] = {{0, 0, window_width, viewport.y},
                            {0, bottom, window_width, window_height - bottom},
                            {0, viewport.y, viewport.x, viewport.height},
                            {right, viewport.y, window_width - right, viewport.height}};
  std::vector<PixelRect> shown;
  for (const PixelRect& bar : bars) {
    if (bar.width > 0 && bar.height > 0) shown.push_back(bar);
  }
  return shown;
}

}  // namespace platform

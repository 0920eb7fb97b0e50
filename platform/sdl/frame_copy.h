// Copying the 640x480 picture into a window's pixels: the scaled copy of a
// changed rectangle and the black bars around the picture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sdl/picture_fit.h"

namespace platform {

// Pixels in memory: rows of pitch bytes, bytes_per_pixel (1 to 4) per pixel.
struct PixelRows {
  std::uint8_t* pixels = nullptr;
  std::size_t pitch = 0;
  int bytes_per_pixel = 4;
};

// Each colour index's pixel in a window's layout: its first bytes_per_pixel
// bytes, as they stand in memory.
using PixelColours = std::array<std::uint32_t, 16>;

// Writes the picture pixels of rect into window, where viewport shows the
// picture: every window pixel gets the colour of the picture pixel that
// WindowToPicture maps it onto. picture holds the 640x480 picture as colour
// indices, rows of 640 bytes. Returns the window pixels written, which is
// PictureToWindow(viewport, rect) and is empty when rect shows on none.
PixelRect ScaleRect(const std::uint8_t* picture, const PixelColours& colours,
                    const PixelRect& viewport, const PixelRect& rect, const PixelRows& window);

// The parts of a window of this size outside the viewport: at most four, none empty.
std::vector<PixelRect> BarRects(int window_width, int window_height, const PixelRect& viewport);

}  // namespace platform

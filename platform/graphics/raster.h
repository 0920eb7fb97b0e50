// Raster operations on the 640x480 colour-index picture, clipped to the screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/screen.h"

namespace platform {

// One pixel, ignored off the screen.
void PlotPixel(Screen& screen, int x, int y, std::uint8_t color);

// A straight line, both ends included (Bresenham).
void RasterLine(Screen& screen, int x0, int y0, int x1, int y1, std::uint8_t color);

// One-pixel outline of the rectangle with opposite corners (x1, y1) and (x2, y2),
// both corners on the outline.
void RasterRectangle(Screen& screen, int x1, int y1, int x2, int y2, std::uint8_t color);

// One-pixel outline of a circle (midpoint algorithm, square pixels). The outline
// is 8-connected, so a 4-connected fill from the centre cannot leak through it.
// Radius 0 is the centre pixel; a negative radius draws nothing.
void RasterCircle(Screen& screen, int cx, int cy, int radius, std::uint8_t color);

// Paints the 4-connected region around (x, y) that holds no pixel of colour
// border, whatever colours it holds, in fill. A seed on the border colour or off
// the screen paints nothing. Scanline spans on an explicit stack: no recursion,
// so any region up to the whole screen is fine.
void RasterFloodFill(Screen& screen, int x, int y, std::uint8_t fill, std::uint8_t border);

// Code page 437 text in the 8x8 bitmap font, glyph pixels only, each glyph
// magnified by scale (1 for 8x8 cells), top-left corner at (x, y).
void RasterBitmapText(Screen& screen, int x, int y, std::string_view text, std::uint8_t color,
                      int scale = 1);

}  // namespace platform

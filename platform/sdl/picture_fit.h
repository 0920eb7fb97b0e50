// Where the 640x480 picture stands in a window of any size.
#pragma once

#include <utility>

#include "platform/graphics/frame_changes.h"

namespace platform {

// Room left around the window for a desktop's frame and panels.
inline constexpr int kDecorationWidth = 32;
inline constexpr int kDecorationHeight = 96;

// The largest whole multiple of 640x480 that fits a display area of this size
// with room for the frame, at least 1.
int InitialScale(int usable_width, int usable_height);

// The picture's place in a window: the largest whole factor that fits, centred
// with black bars around; a window smaller than 640x480 shows the picture scaled
// down to fit, still 4:3.
PixelRect FitPicture(int window_width, int window_height);

// A window pixel to a picture pixel, 0-639 x 0-479; outside the picture it is
// the nearest picture edge, as a pointer confined to the screen would be.
std::pair<int, int> WindowToPicture(const PixelRect& viewport, int window_x, int window_y);

// The window pixels that show the picture pixels of rect, picture pixel
// (x, y) being shown at every window pixel that maps onto it (nearest neighbour).
PixelRect PictureToWindow(const PixelRect& viewport, const PixelRect& rect);

}  // namespace platform

// The SDL window's picture: the frames it shows and the way of drawing them
// into the window, through its surface or, where it has none, a renderer.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/screen.h"
#include "platform/sdl/frame_copy.h"

namespace platform {

// The layout of the palette's colours, 0x00RRGGBB in a 32-bit word.
inline constexpr Uint32 kFrameFormat = SDL_PIXELFORMAT_RGB888;

class SdlDrawing {
 public:
  SdlDrawing() = default;
  SdlDrawing(const SdlDrawing&) = delete;
  SdlDrawing& operator=(const SdlDrawing&) = delete;

  // Finds a way to draw into window, which outlives this; false when there is
  // none, with SDL's error saying why.
  bool Start(SDL_Window* window);
  bool Drawable() const { return drawable_; }
  // Shows the screen: what changed since the frame shown, or all of it (black
  // bars included) at the first frame or after Redraw's failure. window_size is
  // the window's size as the display has it. True when it drew the whole window.
  bool Present(const Screen& screen, bool cursor_on, std::pair<int, int> window_size);
  // The whole window again (it was exposed, resized or made fullscreen).
  void Redraw(std::pair<int, int> window_size);
  void SetPalette(PaletteChoice palette) { palette_ = palette; }
  // The other colours; every pixel is made again at the next present.
  void TogglePalette();

 private:
  struct RendererFree {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  };
  struct TextureFree {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };

  // Copies the shown frame into the window: every rect of it, or the whole
  // window (black bars included) when rects is empty.
  void Draw(const std::vector<PixelRect>& rects, std::pair<int, int> window_size);
  // Draw's way where the window has no surface: the frame as a streaming
  // texture, scaled by the renderer onto a black window.
  void DrawThroughRenderer(const std::vector<PixelRect>& rects);
  // The palette's colours in a window surface's pixel layout, for ScaleRect.
  const PixelColours& ColoursInLayout(std::uint32_t format);

  SDL_Window* window_ = nullptr;
  bool drawable_ = false;
  // Only where the window has no surface; the texture (640x480, the frame's own
  // layout) goes before its renderer.
  std::unique_ptr<SDL_Renderer, RendererFree> renderer_;
  std::unique_ptr<SDL_Texture, TextureFree> texture_;
  PaletteChoice palette_ = PaletteChoice::kStandard;
  // The frames as colour indices: a quarter of the memory of their colours,
  // which are applied as the frame is copied into the window.
  std::vector<std::uint8_t> shown_;  // the frame in the window
  std::vector<std::uint8_t> next_;   // the frame being rendered
  bool have_frame_ = false;
  bool redraw_all_ = true;
  // ColoursInLayout's colours, for the surface layout and palette they were made for.
  PixelColours colours_{};
  std::uint32_t colours_format_ = 0;
  PaletteChoice colours_palette_ = PaletteChoice::kStandard;
  // A changed rect in the renderer's texture layout, where the window has no surface.
  std::vector<std::uint32_t> converted_;
  // What the shown text frame was made of, so that a blink of the cursor over
  // an unchanged text screen redraws one cell instead of the whole frame.
  bool shown_text_ = false;
  std::array<TextCell, kTextColumns * kTextRows> shown_cells_{};
  int shown_cursor_column_ = -1;
  int shown_cursor_row_ = -1;
  bool shown_cursor_on_ = false;
};

}  // namespace platform

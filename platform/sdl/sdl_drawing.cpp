// Drawing the frames into the SDL window: only what changed, scaled into place.
#include "platform/sdl/sdl_drawing.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/graphics/frame_changes.h"
#include "platform/sdl/picture_fit.h"

namespace platform {
namespace {

constexpr std::size_t kFramePixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

// The window's pixels of the picture's rects, each scaled into place; what to
// tell the window to update.
std::vector<SDL_Rect> CopyScaled(const std::uint8_t* picture, const PixelColours& colours,
                                 const PixelRect& viewport, const std::vector<PixelRect>& rects,
                                 const PixelRows& window) {
  std::vector<SDL_Rect> updates;
  updates.reserve(rects.size());
  for (const PixelRect& r : rects) {
    const PixelRect written = ScaleRect(picture, colours, viewport, r, window);
    if (written.width > 0) updates.push_back({written.x, written.y, written.width, written.height});
  }
  return updates;
}

void ClearBars(SDL_Surface* surface, const PixelRect& viewport) {
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  for (const PixelRect& bar : BarRects(surface->w, surface->h, viewport)) {
    const SDL_Rect rect{bar.x, bar.y, bar.width, bar.height};
    SDL_FillRect(surface, &rect, black);
  }
}

}  // namespace

bool SdlDrawing::Start(SDL_Window* window) {
  window_ = window;
  drawable_ = true;
  if (SDL_GetWindowSurface(window_) != nullptr) return true;
  // Some visuals (depth 30 or 8 on X11) have no surface layout SDL knows; a
  // renderer still reaches them through OpenGL.
  const std::string surface_error = SDL_GetError();
  renderer_.reset(SDL_CreateRenderer(window_, -1, 0));
  if (renderer_ != nullptr) {
    texture_.reset(SDL_CreateTexture(renderer_.get(), kFrameFormat, SDL_TEXTUREACCESS_STREAMING,
                                     kScreenWidth, kScreenHeight));
  }
  if (texture_ != nullptr && SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest) == 0) {
    return true;
  }
  const std::string renderer_error = SDL_GetError();
  texture_.reset();
  renderer_.reset();
  SDL_SetError("no window surface: %s; no renderer: %s", surface_error.c_str(),
               renderer_error.c_str());
  drawable_ = false;
  return false;
}

bool SdlDrawing::Present(const Screen& screen, bool cursor_on, std::pair<int, int> window_size) {
  const bool text = screen.mode == DisplayMode::kText && screen.cursor_wanted;
  const bool same_text =
      text && shown_text_ && have_frame_ && !redraw_all_ &&
      screen.cursor_column == shown_cursor_column_ && screen.cursor_row == shown_cursor_row_ &&
      std::memcmp(screen.cells.data(), shown_cells_.data(), sizeof shown_cells_) == 0;
  if (same_text) {
    if (cursor_on == shown_cursor_on_) return false;
    RenderCursorCellIndices(screen, cursor_on, shown_);
    shown_cursor_on_ = cursor_on;
    Draw({{screen.cursor_column * kCellWidth, kTextTop + screen.cursor_row * kCellHeight,
           kCellWidth, kCellHeight}},
         window_size);
    return false;
  }
  shown_text_ = text;
  if (text) {
    shown_cells_ = screen.cells;
    shown_cursor_column_ = screen.cursor_column;
    shown_cursor_row_ = screen.cursor_row;
    shown_cursor_on_ = cursor_on;
  }
  // Allocated when first drawn into, so that start-up touches one frame, not two.
  if (next_.empty()) next_.resize(kFramePixels);
  RenderFrameIndices(screen, cursor_on, next_, FrameOverlay::kKeySelection);
  if (!have_frame_ || redraw_all_) {
    shown_.swap(next_);
    have_frame_ = true;
    Draw({}, window_size);
    return true;
  }
  const std::vector<PixelRect> rects = ChangedRects(shown_, next_);
  if (rects.empty()) return false;
  shown_.swap(next_);
  Draw(rects, window_size);
  return false;
}

void SdlDrawing::Redraw(std::pair<int, int> window_size) {
  redraw_all_ = true;
  if (have_frame_) Draw({}, window_size);
}

void SdlDrawing::TogglePalette() {
  palette_ =
      palette_ == PaletteChoice::kStandard ? PaletteChoice::kAccessible : PaletteChoice::kStandard;
  // Every pixel changes: the frame is made again, as at the first present.
  have_frame_ = false;
  shown_text_ = false;
}

const PixelColours& SdlDrawing::ColoursInLayout(std::uint32_t format) {
  if (format == colours_format_ && palette_ == colours_palette_) return colours_;
  // The palette's colours as a row of 16 pixels, converted as SDL converts a frame.
  const Palette& palette = PaletteColours(palette_);
  std::array<std::uint32_t, 16> converted{};
  SDL_ConvertPixels(16, 1, kFrameFormat, palette.data(), 16 * 4, format, converted.data(), 16 * 4);
  const auto bytes = static_cast<std::size_t>(SDL_BYTESPERPIXEL(format));
  const auto* row = reinterpret_cast<const std::uint8_t*>(converted.data());
  for (std::size_t i = 0; i < colours_.size(); ++i) {
    colours_[i] = 0;
    std::memcpy(&colours_[i], row + i * bytes, bytes);
  }
  colours_format_ = format;
  colours_palette_ = palette_;
  return colours_;
}

void SdlDrawing::DrawThroughRenderer(const std::vector<PixelRect>& rects) {
  const std::vector<PixelRect> all{{0, 0, kScreenWidth, kScreenHeight}};
  const Palette& palette = PaletteColours(palette_);
  for (const PixelRect& r : rects.empty() ? all : rects) {
    // The texture takes the palette's colours, row by row of the rect.
    converted_.resize(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
    std::uint32_t* out = converted_.data();
    for (int y = r.y; y < r.y + r.height; ++y) {
      const std::uint8_t* in = shown_.data() + static_cast<std::size_t>(y) * kScreenWidth + r.x;
      for (int x = 0; x < r.width; ++x) *out++ = palette[in[x] & 0x0Fu];
    }
    const SDL_Rect area{r.x, r.y, r.width, r.height};
    SDL_UpdateTexture(texture_.get(), &area, converted_.data(),
                      r.width * static_cast<int>(sizeof(std::uint32_t)));
  }
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) {
    redraw_all_ = true;
    return;
  }
  // A renderer's frame is drawn whole every time: bars, then the picture.
  const PixelRect viewport = FitPicture(width, height);
  const SDL_Rect target{viewport.x, viewport.y, viewport.width, viewport.height};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
  SDL_RenderPresent(renderer_.get());
  redraw_all_ = false;
}

void SdlDrawing::Draw(const std::vector<PixelRect>& rects, std::pair<int, int> window_size) {
  if (!drawable_) return;
  if (renderer_ != nullptr) {
    DrawThroughRenderer(rects);
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    redraw_all_ = true;  // try again at the next present or expose
    return;
  }
  const bool whole = rects.empty();
  const std::vector<PixelRect> all{{0, 0, kScreenWidth, kScreenHeight}};
  const std::vector<PixelRect>& picture_rects = whole ? all : rects;
  const int bytes = surface->format->BytesPerPixel;
  const PixelColours& colours = ColoursInLayout(surface->format->format);
  // The surface is as big as SDL takes the window to be; the picture goes where
  // the window shows it, within the surface.
  const auto [width, height] = window_size;
  const PixelRect viewport = FitPicture(std::min(surface->w, width), std::min(surface->h, height));
  // Only the bars: clearing the picture's place too would write it twice.
  if (whole) ClearBars(surface, viewport);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
    redraw_all_ = true;
    return;
  }
  const std::vector<SDL_Rect> updates =
      CopyScaled(shown_.data(), colours, viewport, picture_rects,
                 {static_cast<std::uint8_t*>(surface->pixels),
                  static_cast<std::size_t>(surface->pitch), bytes});
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!updates.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, updates.data(), static_cast<int>(updates.size()));
  }
  redraw_all_ = false;
}

}  // namespace platform

// The baseline program of bench/run-all: the least an SDL2 program can do in the
// game's place, so that the game's figures are read as ratios against it.
//   frame      opens the window the fastest way SDL allows (the window surface,
//              framebuffer acceleration off), presents one non-black frame and
//              waits blocked in SDL_WaitEvent until it is told to quit: the
//              start-up's baseline, and the idle one (what a program that
//              sleeps until an event costs in CPU and wake-ups)
//   blink      the same frame, then a text cursor's underline toggled every
//              267 ms, only its cell presented, and between the toggles
//              blocked in SDL_WaitEventTimeout: the idle baseline of a
//              screen whose cursor blinks
//   clicks     the same window; every left-button release fills a square
//              around the release point and presents just that square
// Not part of the game: it may include SDL, and it draws nothing of the game.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
// Half a period of a text cursor's blink.
constexpr Uint32 kBlinkHalfPeriodMs = 267;

// The game's window size rule: the largest whole multiple of 640x480 that fits
// the usable display area with room for a frame, at least 1.
void WindowSize(int& width, int& height) {
  SDL_Rect usable{0, 0, kPictureWidth + 32, kPictureHeight + 96};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
    usable = {0, 0, kPictureWidth + 32, kPictureHeight + 96};
  const int scale =
      std::max(1, std::min((usable.w - 32) / kPictureWidth, (usable.h - 96) / kPictureHeight));
  width = kPictureWidth * scale;
  height = kPictureHeight * scale;
}

void Fill(SDL_Surface* surface, const SDL_Rect* rect, Uint8 r, Uint8 g, Uint8 b) {
  SDL_FillRect(surface, rect, SDL_MapRGB(surface->format, r, g, b));
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  const bool frame = std::strcmp(mode, "frame") == 0;
  const bool clicks = std::strcmp(mode, "clicks") == 0;
  const bool blink = std::strcmp(mode, "blink") == 0;
  if (!frame && !clicks && !blink) {
    std::fprintf(stderr, "usage: %s frame|blink|clicks\n", argv[0]);
    return 2;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  int width = 0;
  int height = 0;
  WindowSize(width, height);
  SDL_Window* window = SDL_CreateWindow("Baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, SDL_WINDOW_RESIZABLE);
  if (window == nullptr) {
    std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) {
    std::fprintf(stderr, "SDL_GetWindowSurface: %s\n", SDL_GetError());
    return 1;
  }
  // The first frame: grey where the game's text would be, black elsewhere.
  Fill(surface, nullptr, 0, 0, 0);
  if (!clicks) {
    const SDL_Rect text{0, height / 12, width, height * 5 / 6};
    Fill(surface, &text, 0xAA, 0xAA, 0xAA);
  }
  SDL_UpdateWindowSurface(window);

  SDL_Event event;
  bool running = true;
  bool lit = false;
  // An underline of one text cell (8x16 picture pixels) at the window's scale.
  const int cell = width / kPictureWidth;
  SDL_Rect cursor{10 * 8 * cell, 20 * 16 * cell + 14 * cell, 8 * cell, 2 * cell};
  Uint32 next_toggle = SDL_GetTicks() + kBlinkHalfPeriodMs;
  while (running) {
    if (blink) {
      const Uint32 now = SDL_GetTicks();
      if (!SDL_TICKS_PASSED(now, next_toggle)) {
        if (SDL_WaitEventTimeout(&event, static_cast<int>(next_toggle - now)) != 0) {
          if (event.type == SDL_QUIT) running = false;
          continue;
        }
      }
      next_toggle += kBlinkHalfPeriodMs;
      surface = SDL_GetWindowSurface(window);
      if (surface == nullptr) break;
      lit = !lit;
      Fill(surface, &cursor, lit ? 0xAA : 0, lit ? 0xAA : 0, lit ? 0xAA : 0);
      SDL_UpdateWindowSurfaceRects(window, &cursor, 1);
      continue;
    }
    if (SDL_WaitEvent(&event) == 0) break;
    if (event.type == SDL_QUIT) running = false;
    if (clicks && event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
      surface = SDL_GetWindowSurface(window);
      if (surface == nullptr) break;
      // A peg's size at the window's scale, around the release point.
      const int side = 47 * width / kPictureWidth;
      SDL_Rect square{event.button.x - side / 2, event.button.y - side / 2, side, side};
      square.x = std::clamp(square.x, 0, width - side);
      square.y = std::clamp(square.y, 0, height - side);
      lit = !lit;
      Fill(surface, &square, lit ? 0xFF : 0x55, lit ? 0xFF : 0x55, 0x55);
      SDL_UpdateWindowSurfaceRects(window, &square, 1);
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

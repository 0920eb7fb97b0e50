// Time stamps of a start-up's SDL calls, for bench/run-all --only steps.
//
// Preloaded into a program (LD_PRELOAD), it stands in for the SDL functions
// below: each of their first calls is stamped on entry and on return, on the
// monotonic clock that the frame probe uses too, and the call is passed on to
// SDL. The stamps go to the descriptor that CROMADIVINATA_TRACE_FD names, so
// that the time between two calls is the program's own work and the time
// inside one is SDL's. Nothing of the game is changed or rebuilt for it, and
// the baseline is traced the same way.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace {

int trace_fd = -1;

void Stamp(const char* edge, const char* name) {
  if (trace_fd < 0) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[128];
  const int length = std::snprintf(
      line, sizeof line, "%.3f %s %s\n",
      static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6, edge, name);
  if (length > 0 && write(trace_fd, line, static_cast<std::size_t>(length)) < 0) trace_fd = -1;
}

// The dynamic loader has mapped and relocated every library when this runs,
// just before the program's own start.
__attribute__((constructor)) void Loaded() {
  if (const char* fd = std::getenv("CROMADIVINATA_TRACE_FD")) trace_fd = std::atoi(fd);
  Stamp("at", "libraries-loaded");
}

// A start-up calls each of these a few times at most; later calls (a wait in a
// loop) are passed on unstamped.
constexpr int kStampedCalls = 3;

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// One traced call: stamps around it while it is among the first.
template <typename Call>
auto Traced(const char* name, int& calls, Call call) {
  const bool stamped = calls++ < kStampedCalls;
  if (stamped) Stamp("enter", name);
  if constexpr (std::is_void_v<decltype(call())>) {
    call();
    if (stamped) Stamp("return", name);
  } else {
    const auto result = call();
    if (stamped) Stamp("return", name);
    return result;
  }
}

}  // namespace

// Each stand-in has SDL's own declaration from SDL.h.
#define CROMADIVINATA_TRACED(result, name, parameters, arguments)      \
  extern "C" result name parameters {                                  \
    static const auto real = Next<result(SDLCALL*) parameters>(#name); \
    static int calls = 0;                                              \
    return Traced(#name, calls, [&] { return real arguments; });       \
  }

// The first hint parts a program's own start from its host's setting-up.
CROMADIVINATA_TRACED(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
CROMADIVINATA_TRACED(int, SDL_Init, (Uint32 flags), (flags))
CROMADIVINATA_TRACED(int, SDL_GetDisplayUsableBounds, (int index, SDL_Rect* rect), (index, rect))
CROMADIVINATA_TRACED(SDL_Window*, SDL_CreateWindow,
                     (const char* title, int x, int y, int w, int h, Uint32 flags),
                     (title, x, y, w, h, flags))
CROMADIVINATA_TRACED(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info),
                     (window, info))
CROMADIVINATA_TRACED(void, SDL_SetWindowMinimumSize, (SDL_Window * window, int w, int h),
                     (window, w, h))
CROMADIVINATA_TRACED(int, SDL_ShowCursor, (int toggle), (toggle))
CROMADIVINATA_TRACED(SDL_Cursor*, SDL_CreateCursor,
                     (const Uint8* data, const Uint8* mask, int w, int h, int hot_x, int hot_y),
                     (data, mask, w, h, hot_x, hot_y))
CROMADIVINATA_TRACED(void, SDL_SetCursor, (SDL_Cursor * cursor), (cursor))
CROMADIVINATA_TRACED(void, SDL_StartTextInput, (void), ())
CROMADIVINATA_TRACED(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window))
CROMADIVINATA_TRACED(void, SDL_SetWindowIcon, (SDL_Window * window, SDL_Surface* icon),
                     (window, icon))
CROMADIVINATA_TRACED(int, SDL_FillRect,
                     (SDL_Surface * surface, const SDL_Rect* rect, Uint32 colour),
                     (surface, rect, colour))
CROMADIVINATA_TRACED(int, SDL_UpdateWindowSurface, (SDL_Window * window), (window))
CROMADIVINATA_TRACED(int, SDL_UpdateWindowSurfaceRects,
                     (SDL_Window * window, const SDL_Rect* rects, int count),
                     (window, rects, count))
CROMADIVINATA_TRACED(int, SDL_WaitEvent, (SDL_Event * event), (event))
CROMADIVINATA_TRACED(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout_ms),
                     (event, timeout_ms))

// The X display's loss and the window system's failures, for the SDL host.
#include "platform/sdl/sdl_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

#include "platform/runtime/options.h"
#include "platform/sdl/sdl_system.h"

namespace platform {
namespace {

// Set by Xlib's handlers when the display's connection breaks (the X server
// ended); read on the game's thread, where Xlib calls them.
bool display_connection_lost = false;

#if defined(SDL_VIDEO_DRIVER_X11)
// Noted on the game's thread, inside SDL's reading of the connection; the
// host's wait looks at it after every read (WaitOnDisplay).
void WakeFromLostDisplay() { display_connection_lost = true; }

// The window is open and its connection watched; before, a broken connection
// is a failed start.
bool display_watched = false;

int OnDisplayIoError(Display*) {
  if (!display_watched) {
    // Xlib ends the process when this returns: the run ends here as one without
    // a window does, with the cause named instead of Xlib's own words.
    const int cause = errno;
    const bool short_of_means = cause == ENOMEM || cause == EMFILE || cause == ENFILE;
    const char* reason = cause == ENOMEM  ? "not enough memory"
                         : short_of_means ? "too many open files"
                                          : "the display's connection broke";
    std::fprintf(stderr,
                 short_of_means
                     ? "cromadivinata: %s (no window could be opened), so the game cannot go on\n"
                     : "cromadivinata: %s (no window could be opened), so there is no mouse; "
                       "ending\n",
                 reason);
    std::fflush(nullptr);
    std::_Exit(short_of_means ? kNoMemoryExitCode : 0);
  }
  WakeFromLostDisplay();
  return 0;
}
// Returning, instead of Xlib's exit(1), lets the run go on without the display
// to its end, so that a win waiting in its dialog is still filed.
void OnDisplayIoErrorExit(Display*, void*) { WakeFromLostDisplay(); }

using GetWindowAttributes = decltype(&XGetWindowAttributes);
using ConnectionNumber = decltype(&XConnectionNumber);
using SetIoErrorHandler = decltype(&XSetIOErrorHandler);
using SetIoErrorExitHandler = decltype(&XSetIOErrorExitHandler);

// The Xlib that SDL already uses, not another one: nothing new is linked or
// loaded. Nothing when this Xlib lacks them (before 1.7).
template <typename Function>
Function XlibFunction(const char* name) {
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return nullptr;
  auto* function = reinterpret_cast<Function>(dlsym(xlib, name));
  dlclose(xlib);  // SDL keeps it loaded
  return function;
}
#endif

}  // namespace

void CatchDisplayErrors() {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (auto* set_handler = XlibFunction<SetIoErrorHandler>("XSetIOErrorHandler")) {
    set_handler(OnDisplayIoError);
  }
#endif
}

int DisplayConnectionDescriptor([[maybe_unused]] SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return -1;
  if (auto* connection_number = XlibFunction<ConnectionNumber>("XConnectionNumber")) {
    return connection_number(info.info.x11.display);
  }
#endif
  return -1;
}

// What the process lacks when SDL could not open a window: SDL itself says only
// that no video device is there. Only a missing window system is the old
// machine's missing mouse (a silent 0); a process short of its own means ends
// with the code that such a shortage gives later in the run.
StartFailure StartFailureReason(const char* sdl_error) {
  const char* x_display = std::getenv("DISPLAY");
  const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
  const bool display_named = (x_display != nullptr && x_display[0] != '\0') ||
                             (wayland_display != nullptr && wayland_display[0] != '\0');
  // Opening a window takes a few descriptors at once (connections to the
  // display server, the libraries SDL loads); so few left means that was why.
  constexpr int kDescriptorsForAWindow = 8;
  int spare[kDescriptorsForAWindow];
  int free_descriptors = 0;
  bool descriptors_ran_out = false;
  while (free_descriptors < kDescriptorsForAWindow) {
    const int fd = ::dup(STDERR_FILENO);
    if (fd < 0) {
      descriptors_ran_out = errno == EMFILE || errno == ENFILE;
      break;
    }
    spare[free_descriptors++] = fd;
  }
  for (int i = 0; i < free_descriptors; ++i) ::close(spare[i]);
  if (descriptors_ran_out && (display_named || free_descriptors == 0)) {
    return {"too many open files (no window could be opened)", kNoMemoryExitCode};
  }
  constexpr std::size_t kProbeBytes = std::size_t{16} << 20;
  // Through a volatile: clang drops an unused malloc and free pair, and takes
  // its result as not null, so the probe would never fail.
  void* volatile memory = std::malloc(kProbeBytes);
  std::free(memory);
  const std::string_view error = sdl_error != nullptr ? sdl_error : "";
  if (memory == nullptr || error.find("emory") != std::string_view::npos) {
    return {"not enough memory (no window could be opened)", kNoMemoryExitCode};
  }
  return {"no window system (no display)", 0};
}

void WatchDisplayConnection([[maybe_unused]] SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  // Without it (an Xlib before 1.7) a lost display still ends the process with code 1.
  if (auto* set_exit_handler = XlibFunction<SetIoErrorExitHandler>("XSetIOErrorExitHandler")) {
    set_exit_handler(info.info.x11.display, OnDisplayIoErrorExit, nullptr);
    display_watched = true;
  }
#endif
}

bool DisplayConnectionLost() { return display_connection_lost; }

std::optional<std::pair<int, int>> DisplayWindowSize([[maybe_unused]] SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  static const auto get_attributes = XlibFunction<GetWindowAttributes>("XGetWindowAttributes");
  XWindowAttributes attributes{};
  if (get_attributes != nullptr &&
      get_attributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
    return std::pair{attributes.width, attributes.height};
  }
#endif
  return std::nullopt;
}

}  // namespace platform

// The window system under the SDL host: why a window could not open, the X
// server's own figure of the window's size, and the X display's loss, which
// Xlib's handlers only note, so that the run ends as if its window were closed.
#pragma once

#include <optional>
#include <string>
#include <utility>

struct SDL_Window;

namespace platform {

struct StartFailure {
  std::string reason;
  int exit_code;
};

// What the process lacks when SDL could not open a window, from SDL's error.
StartFailure StartFailureReason(const char* sdl_error);
// Before SDL starts: a display that breaks before the window is watched ends the
// run with its cause named.
void CatchDisplayErrors();
// Once the window is open (X11): a broken connection is noted, instead of
// Xlib's ending the process.
void WatchDisplayConnection(SDL_Window* window);
// The descriptor of the X server's connection that SDL reads the window's
// events from, or -1 (not X11).
int DisplayConnectionDescriptor(SDL_Window* window);
// Whether the display's connection broke.
bool DisplayConnectionLost();
// The window's size as the X server has it; nothing where only SDL's is known.
std::optional<std::pair<int, int>> DisplayWindowSize(SDL_Window* window);

}  // namespace platform

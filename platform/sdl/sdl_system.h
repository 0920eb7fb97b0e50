// The SDL host's few needs of the operating system, one file per system
// (sdl_system_posix.cpp, sdl_system_win32.cpp): interrupts and close requests
// from outside the window, a sleep that they cut short, the local time, and the
// error box.
#pragma once

#include <string>

#include "platform/host.h"

struct SDL_Window;

namespace platform {

// An interrupt from outside the window (Ctrl+C in the terminal) becomes a Ctrl-Break.
void CatchInterruptSignal();
// A request from outside to end (SIGTERM and SIGHUP; on Windows the console's
// close, a log-off or a shut-down) becomes the window's close request.
void CatchCloseSignals();
// Whether such a request came since the last call; the game's thread turns it
// into the close request.
bool CloseSignalled();
// The run's exit code is decided (its report is on show): a request from outside
// then ends the process at once with it.
void DecideExitCode(int code);
// A message box about to show (SDL draws it in a child process on X11) ends
// with this process, rather than staying on the screen of a run that is over.
void EndBoxWithProcess();
// Shows an error box over owner (null: none) and returns once the player has
// closed it: Windows' own box, or SDL's with the text wrapped to fit a screen
// (SDL's X11 box does not wrap). Returns why it could not be shown, or nothing.
std::string ShowErrorBox(SDL_Window* owner, const char* title, const std::string& text);
// Sleeps at most timeout_ms with no window to wait on; an interrupt or a close
// request ends it early.
void SleepWithoutWindow(int timeout_ms);
// Whether an SDL key code is the Pause key (Ctrl+Pause is the game's Ctrl-Break).
bool IsPauseKey(int keycode, bool ctrl);
// The local time of day, to the hundredth.
TimeOfDay LocalTimeOfDay();

}  // namespace platform

// The SDL host's few needs of the operating system, one file per system
// (sdl_system_posix.cpp, sdl_system_win32.cpp): interrupts and close requests
// from outside the window, a sleep that they cut short, the local time, and the
// error box.
#pragma once

#include <string>

#include "platform/base/host.h"

struct SDL_Window;

namespace platform {

// Requests from outside the window: an interrupt (SIGINT, Ctrl+C or
// Ctrl+Break in the console) becomes a Ctrl-Break; a request to end (SIGTERM
// and SIGHUP; on Windows the console's close, a log-off or a shut-down)
// becomes the window's close request. Each wakes the wait at once. On POSIX
// systems the signals are blocked here, so this must come before any other
// thread starts (before SDL_Init), and taken by a thread of their own from
// the first wait (CloseSignalled, SleepWithoutWindow) or report box on.
void CatchOutsideRequests();
// Whether a request to end came since the last call; the game's thread turns
// it into the close request.
bool CloseSignalled();
// From now on (on) or no longer (off, before SDL_Quit), a request from
// outside also pushes an SDL event, which ends SDL's wait.
void WakeSdlWaits(bool on);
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
// Sleeps at most timeout_ms (kWaitForever: without limit) with no window to
// wait on; an interrupt or a close request ends it early.
void SleepWithoutWindow(int timeout_ms);
// Sleeps until descriptor is readable, a request from outside comes, or
// timeout_ms (kWaitForever: without limit) has passed (POSIX).
void SleepUntilReadable(int descriptor, int timeout_ms);
// Whether an SDL key code is the Pause key (Ctrl+Pause is the game's Ctrl-Break).
bool IsPauseKey(int keycode, bool ctrl);
// The local time of day, to the hundredth.
TimeOfDay LocalTimeOfDay();

}  // namespace platform

// The SDL host's system needs on Windows: console events, sleep, clock, the
// error box. The window's own close, a log-off and Ctrl+Pause in the window
// come through SDL.
#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

#include "platform/base/input.h"
#include "platform/base/utf16.h"
#include "platform/sdl/sdl_system.h"

namespace platform {
namespace {

std::atomic<bool> close_signalled{false};
std::atomic<int> decided_exit_code{-1};
// Set by a console event, to end a sleep without a window early.
HANDLE wake_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
// Guards the SDL event pushed by the console's thread against SDL_Quit.
std::mutex sdl_wake_lock;
bool sdl_wakes = false;

void WakeWaits() {
  SetEvent(wake_event);
  const std::lock_guard<std::mutex> hold(sdl_wake_lock);
  if (!sdl_wakes) return;
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);
}

// Only a game started from a console gets these; they run on a thread of their own.
BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      PostBreak();
      break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (decided_exit_code.load() >= 0) ExitProcess(static_cast<UINT>(decided_exit_code.load()));
      close_signalled.store(true);
      break;
    default:
      return FALSE;
  }
  WakeWaits();
  return TRUE;
}

}  // namespace

void CatchOutsideRequests() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

bool CloseSignalled() { return close_signalled.exchange(false); }

void WakeSdlWaits(bool on) {
  const std::lock_guard<std::mutex> hold(sdl_wake_lock);
  sdl_wakes = on;
}

void DecideExitCode(int code) { decided_exit_code.store(code); }

// Windows shows the box in this process: it ends with it anyway.
void EndBoxWithProcess() {}

// The system's own box, which wraps its text itself: SDL's draws its own and
// paints nothing under Wine.
std::string ShowErrorBox(SDL_Window* owner, const char* title, const std::string& text) {
  HWND owner_window = nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (owner != nullptr && SDL_GetWindowWMInfo(owner, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_WINDOWS) {
    owner_window = info.info.win.window;
  }
  const std::wstring wide_text = Utf16FromUtf8(text);
  const std::wstring wide_title = Utf16FromUtf8(title);
  if (MessageBoxW(owner_window, wide_text.c_str(), wide_title.c_str(),
                  MB_ICONERROR | MB_OK | MB_SETFOREGROUND) != 0) {
    return {};
  }
  return "MessageBoxW failed with error " + std::to_string(GetLastError());
}

void SleepWithoutWindow(int timeout_ms) {
  WaitForSingleObject(wake_event, timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms));
}

// Windows has no X server: the host never asks for this.
void SleepUntilReadable(int, int timeout_ms) { SleepWithoutWindow(timeout_ms); }

// Windows turns Ctrl+Pause into its own Ctrl+Break key (VK_CANCEL), and Wine
// reports it as Ctrl+Num Lock: the PC keyboard's Pause sends Ctrl's and Num
// Lock's codes.
bool IsPauseKey(int keycode, bool ctrl) {
  return keycode == SDLK_PAUSE || keycode == SDLK_CANCEL || (ctrl && keycode == SDLK_NUMLOCKCLEAR);
}

TimeOfDay LocalTimeOfDay() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return {local.wHour, local.wMinute, local.wSecond,
          static_cast<std::uint16_t>(local.wMilliseconds / 10)};
}

}  // namespace platform

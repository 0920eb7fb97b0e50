// The SDL host's system needs on POSIX systems (Linux): signals, sleep, clock,
// the error box.
#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <string>

#if defined(__linux__)
#include <pthread.h>
#include <sys/prctl.h>
#endif

#include "platform/error_explanation.h"
#include "platform/input.h"
#include "platform/sdl/sdl_system.h"

namespace platform {
namespace {

extern "C" void OnInterruptSignal(int) { PostBreak(); }

// A handler may only touch a lock-free atomic: the game's thread turns it into
// the request after its wait, which a signal cuts short or which lasts at most
// 100 ms anyway.
std::atomic<bool> close_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);
volatile sig_atomic_t decided_exit_code = -1;
// SDL's X11 box is as wide as its longest line: lines of this many characters
// of its font fit a screen of 640 pixels.
constexpr std::size_t kBoxColumns = 72;

extern "C" void OnCloseSignal(int) {
  if (decided_exit_code >= 0) _exit(decided_exit_code);
  close_signalled.store(true, std::memory_order_relaxed);
}

// Interrupted system calls are restarted: the handlers only post or note.
void Catch(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

#if defined(__linux__)
pid_t box_parent = 0;
extern "C" void AfterForkInChild() {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != box_parent) _exit(0);  // the parent ended before the line above
}
#endif

}  // namespace

void CatchInterruptSignal() { Catch(SIGINT, OnInterruptSignal); }

// SIGTERM and SIGHUP: a log-out, kill, a closed terminal.
void CatchCloseSignals() {
  Catch(SIGTERM, OnCloseSignal);
  Catch(SIGHUP, OnCloseSignal);
}

bool CloseSignalled() { return close_signalled.exchange(false, std::memory_order_relaxed); }

void DecideExitCode(int code) { decided_exit_code = code; }

void EndBoxWithProcess() {
#if defined(__linux__)
  if (box_parent != 0) return;
  box_parent = getpid();
  pthread_atfork(nullptr, nullptr, AfterForkInChild);
#endif
}

std::string ShowErrorBox(SDL_Window* owner, const char* title, const std::string& text) {
  const std::string wrapped = WrapText(text, kBoxColumns);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, wrapped.c_str(), owner) == 0) return {};
  return SDL_GetError();  // on X11 the box needs the server's core fonts
}

void SleepWithoutWindow(int timeout_ms) {
  // Nothing can arrive but a signal, which ends the sleep early.
  poll(nullptr, 0, timeout_ms);
}

bool IsPauseKey(int keycode, bool) { return keycode == SDLK_PAUSE; }

TimeOfDay LocalTimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return {static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
          static_cast<std::uint16_t>(local.tm_sec),
          static_cast<std::uint16_t>(now.tv_nsec / 10'000'000)};
}

}  // namespace platform

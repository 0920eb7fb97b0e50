// The SDL host's system needs on POSIX systems (Linux): signals and the thread
// that takes them, sleep, clock, the error box.
#include <SDL.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "platform/base/input.h"
#include "platform/runtime/error_explanation.h"
#include "platform/sdl/sdl_system.h"

namespace platform {
namespace {

constexpr int kOutsideSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<bool> close_signalled{false};
std::atomic<int> decided_exit_code{-1};
// The signals' thread writes a byte here to end a sleep without a window.
int wake_pipe[2] = {-1, -1};
// Guards the SDL event pushed by the signals' thread against SDL_Quit.
std::mutex sdl_wake_lock;
bool sdl_wakes = false;
bool signals_blocked = false;  // and to be taken by the signals' thread
// SDL's X11 box is as wide as its longest line: lines of this many characters
// of its font fit a screen of 640 pixels.
constexpr std::size_t kBoxColumns = 72;

sigset_t OutsideSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kOutsideSignals) sigaddset(&set, signal);
  return set;
}

void WakeWaits() {
  const char byte = 0;
  // A full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = ::write(wake_pipe[1], &byte, 1);
  const std::lock_guard<std::mutex> hold(sdl_wake_lock);
  if (!sdl_wakes) return;
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);
}

// The signals are blocked in every thread and taken here one by one, so that
// the game's thread is woken from any wait, SDL's included, without a handler
// that could only set a flag.
void* TakeOutsideSignals(void*) {
  const sigset_t set = OutsideSignalSet();
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    if (signal == SIGINT) {
      PostBreak();
    } else {
      const int code = decided_exit_code.load();
      if (code >= 0) _exit(code);  // the report is on show: nothing is left to do
      close_signalled.store(true);
    }
    WakeWaits();
  }
  return nullptr;
}

// A child (SDL's X11 message box) takes the signals as a process normally does.
extern "C" void UnblockOutsideSignalsInChild() {
  const sigset_t set = OutsideSignalSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// The thread starts at the first wait (or report box), not with the host: a
// second thread before SDL_Init made that several milliseconds slower, and
// the first frame waits for it. A signal that comes earlier stays pending
// until the thread takes it.
void StartSignalsThread() {
  static bool started = false;
  if (started || !signals_blocked) return;
  started = true;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  // It only waits and posts: a small stack is plenty.
  pthread_attr_setstacksize(
      &attributes, std::max(static_cast<std::size_t>(PTHREAD_STACK_MIN), std::size_t{64} * 1024));
  pthread_t thread;
  if (pthread_create(&thread, &attributes, TakeOutsideSignals, nullptr) != 0) {
    // Without the thread the signals end the process as they would any other.
    const sigset_t set = OutsideSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  }
  pthread_attr_destroy(&attributes);
}

#if defined(__linux__)
pid_t box_parent = 0;
extern "C" void AfterForkInChild() {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != box_parent) _exit(0);  // the parent ended before the line above
}
#endif

}  // namespace

void CatchOutsideRequests() {
  if (signals_blocked) return;
  signals_blocked = true;
  if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  const sigset_t set = OutsideSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  pthread_atfork(nullptr, nullptr, UnblockOutsideSignalsInChild);
}

bool CloseSignalled() {
  StartSignalsThread();
  return close_signalled.exchange(false);
}

void WakeSdlWaits(bool on) {
  const std::lock_guard<std::mutex> hold(sdl_wake_lock);
  sdl_wakes = on;
}

void DecideExitCode(int code) {
  decided_exit_code.store(code);
  StartSignalsThread();
}

void EndBoxWithProcess() {
  StartSignalsThread();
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
  StartSignalsThread();
  // Nothing can arrive but a request from outside, which writes to the pipe.
  pollfd wake{wake_pipe[0], POLLIN, 0};
  if (poll(&wake, wake_pipe[0] >= 0 ? 1 : 0, timeout_ms) > 0) {
    char bytes[16];
    while (::read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
  }
}

void SleepUntilReadable(int descriptor, int timeout_ms) {
  StartSignalsThread();
  pollfd ends[2] = {{descriptor, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  if (poll(ends, wake_pipe[0] >= 0 ? 2 : 1, timeout_ms) > 0 && ends[1].revents != 0) {
    char bytes[16];
    while (::read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
  }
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

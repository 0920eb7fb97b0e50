// The small interface between the platform layer and whatever shows the screen
// and delivers input: the SDL window (desktop and Windows), the scripted host
// of the tests, or the browser page (platform/web/).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/screen.h"

namespace platform {

struct TimeOfDay {
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t hundredths = 0;
};

// A wait's timeout that is none: the wait lasts until something happens.
inline constexpr int kWaitForever = -1;

class Host {
 public:
  virtual ~Host() = default;

  // Whether a pointing-device service can exist at all (a window system is there).
  virtual bool HasPointerService() const = 0;
  // Why there is none, for the line that ends such a run.
  virtual std::string NoPointerReason() const { return "no window system (no display)"; }
  // The exit code of such a run: 0 when there is no window system, as on a
  // machine without a mouse; the process's own code when it lacked the means
  // (descriptors, memory) to open a window that is there.
  virtual int NoPointerExitCode() const { return 0; }
  // Whether that service answers its reset.
  virtual bool PointerAnswers() const { return true; }
  // Whether a display is available for graphics.
  virtual bool HasDisplay() const { return HasPointerService(); }

  // Shows the screen; cursor_on is the blink phase of the text cursor.
  virtual void Present(const Screen& screen, bool cursor_on) = 0;

  // Moves pending input into the input queues (input.h); when there is none,
  // blocks until some arrives, for at most timeout_ms unless that is
  // kWaitForever. The only place that sleeps. A break or a close request
  // from outside (a signal, the console) and a lost display end it too.
  virtual void WaitForInput(int timeout_ms) = 0;

  // Whether the host shows the text cursor's blink by itself (the browser's
  // page animates it), so that the wait need not wake for it.
  virtual bool BlinksCursorItself() const { return false; }

  // Local time of day.
  virtual TimeOfDay Now() = 0;

  // A steady millisecond count for the cursor's blink and a game's time (not
  // the time of day). The default reads the system's steady clock, which goes
  // on while the machine is suspended (SteadyMs); the scripted host counts its waits.
  virtual std::uint64_t TicksMs();

  // The console wrote a bell character.
  virtual void Beep() {}

  // One line of narration (narration.h), UTF-8: what the screen now shows, for
  // a player who does not see it. A host that has no reader for it ignores it.
  virtual void Narrate(std::string_view /*utf8_line*/) {}

  // Ends the run with an exit code. Real hosts end the process; the scripted
  // host unwinds the run with an exception that the test catches.
  [[noreturn]] virtual void EndProcess(int code) = 0;
};

// The host of this process. Set once by main (or by a test) before anything else runs.
void SetHost(Host* host);
Host& CurrentHost();

}  // namespace platform

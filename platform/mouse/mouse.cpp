// The mouse layer: start-up, nested show and hide, and the polled read.
#include "platform/mouse/mouse.h"

#include <cstdio>
#include <string>

#include "platform/base/host.h"
#include "platform/base/input.h"
#include "platform/base/screen.h"
#include "platform/base/window.h"
#include "platform/console/console.h"

std::uint8_t MouseInstalled = 0;
std::uint16_t ButtonCount = 0;
std::uint8_t RightDown = 0;
std::uint8_t LeftDown = 0;
std::uint8_t MiddleDown = 0;
std::int16_t MouseX = 0;
std::int16_t MouseY = 0;
std::uint32_t MouseVector = 0;

namespace {

constexpr std::uint8_t kMouseInterrupt = 0x33;
// Where the pointer service "lives": any non-null address says that it can be there.
constexpr std::uint32_t kPointerServiceAddress = 0xC800'0010;
constexpr std::uint16_t kResetStatusInstalled = 0xFFFF;
constexpr std::uint16_t kServiceButtons = 3;

// The driver's visibility counter: -1 after a reset, the pointer shows only at 0.
int pointer_counter = -1;

// The screen shows the pointer by the counter.
void CounterChanged() {
  platform::TheScreen().pointer_shown = pointer_counter == 0;
  platform::UpdatePointerVisibility();
}

}  // namespace

void ReadInterruptVector(std::uint8_t number, std::uint32_t& address) {
  // Only the pointer service has a handler here, and only where a window system is.
  address = (number == kMouseInterrupt && platform::CurrentHost().HasPointerService())
                ? kPointerServiceAddress
                : 0;
}

std::uint8_t MouseReset() {
  const bool answers = platform::CurrentHost().PointerAnswers();
  const std::uint16_t status = answers ? kResetStatusInstalled : 0;
  ButtonCount = answers ? kServiceButtons : 0;
  MouseInstalled = static_cast<std::uint8_t>(status & 0xFF);
  pointer_counter = -1;
  CounterChanged();
  return MouseInstalled;
}

void MouseShow() {
  if (pointer_counter < 0) ++pointer_counter;
  CounterChanged();
}

void MouseHide() {
  --pointer_counter;
  CounterChanged();
}

void MouseRead() {
  // One event per read, so that a press and its release that came together are
  // seen by two reads. With nothing queued the read waits a little, which keeps
  // the game's polling loops from spinning; after a close request it never waits.
  if (!platform::TakeMouseEvent() && !platform::CloseRequested()) {
    platform::AwaitInput();
    platform::TakeMouseEvent();
  }
  const platform::PointerState state = platform::PointerNow();
  MouseX = state.x;
  MouseY = state.y;
  LeftDown = state.buttons & 1;
  RightDown = state.buttons & 2;
  MiddleDown = state.buttons & 4;
}

bool WaitClick() {
  do {
    if (platform::CloseAskedNoClickWaiting()) return false;
    MouseRead();
  } while (LeftDown == 0);
  do {
    if (platform::CloseAskedNoClickWaiting()) return false;
    MouseRead();
  } while (LeftDown != 0);
  return true;
}

void MouseStartup() {
  ReadInterruptVector(kMouseInterrupt, MouseVector);
  if (MouseVector == 0) {
    // Ends as the game does without a pointer service, but never silently.
    const platform::Host& host = platform::CurrentHost();
    const std::string reason = host.NoPointerReason();
    const int code = host.NoPointerExitCode();
    // Written whole rather than through fprintf, which would bring the C
    // library's printf into the browser build; cut at a NUL as %s would be.
    const std::string line =
        "cromadivinata: " + std::string(reason.c_str()) +
        (code == 0 ? ", so there is no mouse; ending\n" : ", so the game cannot go on\n");
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    EndProgram(code);
  }
  MouseInstalled = MouseReset();
}

namespace platform {

int PointerCounter() { return pointer_counter; }

void ResetMouse() {
  MouseInstalled = 0;
  ButtonCount = 0;
  RightDown = 0;
  LeftDown = 0;
  MiddleDown = 0;
  MouseX = 0;
  MouseY = 0;
  MouseVector = 0;
  pointer_counter = -1;
}

}  // namespace platform

// The mouse layer: start-up, show and hide, and a polled read into layer variables.
#pragma once

#include <cstdint>

extern std::uint8_t MouseInstalled;
extern std::uint16_t ButtonCount;
extern std::uint8_t RightDown;
extern std::uint8_t LeftDown;
extern std::uint8_t MiddleDown;
extern std::int16_t MouseX;
extern std::int16_t MouseY;
extern std::uint32_t MouseVector;  // offset in the low 16 bits, segment in the high

void ReadInterruptVector(std::uint8_t number, std::uint32_t& address);
std::uint8_t MouseReset();
void MouseShow();
void MouseHide();
// Takes one pending pointer event (waiting briefly when there is none, unless the
// window's close was requested), then reads position and buttons.
void MouseRead();
// One left click: press, then release, counted where the button was released
// (MouseX, MouseY as the last read left them). Other buttons are ignored, and a
// left button already held passes the press at once. False when the window's
// close was asked for first; mouse events that came before the close are still read.
bool WaitClick();
// Ends the run with code 0, and a line on standard error, when there is no pointer service.
void MouseStartup();

namespace platform {
// The show/hide counter: -1 after the reset, visible only at 0.
int PointerCounter();
// Back to a fresh process (tests).
void ResetMouse();
}  // namespace platform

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
void MouseRead();
void MouseStartup();

namespace platform {
// The show/hide counter: -1 after the reset, visible only at 0.
int PointerCounter();
// Back to a fresh process (tests).
void ResetMouse();
}  // namespace platform

// Run-time services: random numbers, the clock, the end of the process and the
// check that follows every console and file operation.
#pragma once

#include <cstdint>

// Result of the latest file operation: 0, or the error number that IoCheck reports.
extern int IoResult;
// The generator's 32-bit seed.
extern std::uint32_t RandomSeed;

std::uint16_t RandomBelow(std::uint16_t n);
void SeedRandomFromClock();
void ReadClock(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
               std::uint16_t& hundredths);
[[noreturn]] void EndProgram(int code);
// Reports a failed operation ("Runtime error NNN at SSSS:OOOO.") and ends the
// run with its number. The location names the calling source file and line.
void IoCheck(unsigned line = __builtin_LINE(), const char* file = __builtin_FILE());

namespace platform {
// Back to a fresh process (tests).
void ResetRuntime();
}  // namespace platform

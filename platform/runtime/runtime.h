// Run-time services: random numbers, the clock, the end of the process and the
// check that follows every console and file operation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The console ends the run (EndProgram) and the file layer keeps IoResult: the
// run time's callers find both here, as IoCheck reads the one and calls the other.
#include "platform/console/console.h"
#include "platform/files/files.h"

// The generator's 32-bit seed.
extern std::uint32_t RandomSeed;

std::uint16_t RandomBelow(std::uint16_t n);
void SeedRandomFromClock();
void ReadClock(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
               std::uint16_t& hundredths);
// The time of day that the latest ReadClock gave, moved on by the time since
// then on the host's steady clock (the plain time of day when nothing was read
// before). A wall clock stepped in between, by daylight saving or a time
// synchronisation, does not change how far apart the two readings are.
void ReadSteadyClock(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
                     std::uint16_t& hundredths);
// When IoResult is not 0: reports the failed operation ("Runtime error NNN at
// SSSS:OOOO.", then a line end), clears IoResult and ends the run with its number.
// SSSS names the calling source file (a 16-bit hash of its base name, see
// SourceFileTag) and OOOO is the line number, both in upper-case hexadecimal.
void IoCheck(unsigned line = __builtin_LINE(), const char* file = __builtin_FILE());

namespace platform {
// 32-bit FNV-1a of the file's base name (after the last / or \), its two halves xor-ed.
std::uint16_t SourceFileTag(std::string_view file);
// "SSSS:OOOO" of IoCheck's report.
std::string ErrorLocation(unsigned line, const char* file);
// Back to a fresh process (tests).
void ResetRuntime();
}  // namespace platform

// Run-time services: random numbers, the clock, the end of the run, the check after each operation.
#include "platform/runtime/runtime.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/base/host.h"
#include "platform/console/console.h"

// Gives the run its random numbers, its clock readings and its stop on a failed operation.
// RandomSeed carries the generator from one call to the next, and clock_mark hands the latest
// ReadClock to ReadSteadyClock, which adds the steady time passed since. IoCheck turns a non-zero
// IoResult into a printed report and ends the program. ResetRuntime clears the seed, the mark and
// IoResult together.
std::uint32_t RandomSeed = 0;

// Steps the seed, wrapping at 32 bits, and scales it as a fraction of 2^32, so the result stays
// below n and n = 0 gives 0. From seed 0 with n = 100, the first call leaves seed 1 and gives 0;
// the second leaves 134775814 and gives 3.
std::uint16_t RandomBelow(std::uint16_t n) {
  RandomSeed = RandomSeed * 134775813u + 1u;
  return static_cast<std::uint16_t>((static_cast<std::uint64_t>(RandomSeed) * n) >> 32);
}

void SeedRandomFromClock() {
  const platform::TimeOfDay now = platform::CurrentHost().Now();
  // Each part of the time fills a byte of its own: 12:34:56.78 gives 0x384E0C22.
  RandomSeed = ((static_cast<std::uint32_t>(now.second) * 256u + now.hundredths) << 16) +
               static_cast<std::uint32_t>(now.hour) * 256u + now.minute;
}

namespace {

constexpr std::uint64_t kMsPerDay = 24ULL * 60 * 60 * 1000;

// The latest ReadClock: the time of day it gave and the steady clock's count then.
struct ClockMark {
  bool taken = false;
  platform::TimeOfDay time;
  std::uint64_t ticks_ms = 0;
} clock_mark;

void Give(const platform::TimeOfDay& time, std::uint16_t& hour, std::uint16_t& minute,
          std::uint16_t& second, std::uint16_t& hundredths) {
  hour = time.hour;
  minute = time.minute;
  second = time.second;
  hundredths = time.hundredths;
}

std::uint64_t MsOfDay(const platform::TimeOfDay& time) {
  return ((time.hour * 60ULL + time.minute) * 60ULL + time.second) * 1000ULL +
         time.hundredths * 10ULL;
}

}  // namespace

void ReadClock(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
               std::uint16_t& hundredths) {
  platform::Host& host = platform::CurrentHost();
  const platform::TimeOfDay now = host.Now();
  clock_mark = {true, now, host.TicksMs()};
  Give(now, hour, minute, second, hundredths);
}

void ReadSteadyClock(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
                     std::uint16_t& hundredths) {
  platform::Host& host = platform::CurrentHost();
  if (!clock_mark.taken) {
    Give(host.Now(), hour, minute, second, hundredths);
    return;
  }
  // Past midnight the time of day starts again from 0:0:0, as the wall clock's does.
  const std::uint64_t ticks_ms = std::max(host.TicksMs(), clock_mark.ticks_ms);
  // The max above keeps this unsigned difference from wrapping if the steady count reads lower
  // than the mark. A mark at 23:59:59.50 and 700 ms more make 86400200, which the remainder turns
  // into 200, or 0:00:00.20.
  const std::uint64_t ms =
      (MsOfDay(clock_mark.time) + (ticks_ms - clock_mark.ticks_ms)) % kMsPerDay;
  platform::TimeOfDay time;
  time.hour = static_cast<std::uint16_t>(ms / 3'600'000);
  time.minute = static_cast<std::uint16_t>(ms / 60'000 % 60);
  time.second = static_cast<std::uint16_t>(ms / 1000 % 60);
  time.hundredths = static_cast<std::uint16_t>(ms / 10 % 100);
  Give(time, hour, minute, second, hundredths);
}

namespace {

// The digits printf's "%0<width>d" and "%0<width>X" give, written here: the
// browser build would otherwise carry the C library's whole printf, floating
// point included, for these two reports.
std::string ZeroPadded(std::uint64_t magnitude, bool negative, std::size_t width, unsigned base) {
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789ABCDEF"[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0);
  const std::size_t sign = negative ? 1 : 0;
  // The width counts the sign, so -5 in width 3 becomes -05; longer numbers are not cut.
  if (digits.size() + sign < width) digits.insert(0, width - sign - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

std::string Hex4(unsigned value) { return ZeroPadded(value, false, 4, 16); }

}  // namespace

namespace platform {

std::uint16_t SourceFileTag(std::string_view file) {
  const std::size_t slash = file.find_last_of("/\\");
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;  // 32-bit FNV-1a
  for (const char c : file) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFF));
}

std::string ErrorLocation(unsigned line, const char* file) {
  return Hex4(SourceFileTag(file)) + ":" + Hex4(line & 0xFFFFu);
}

void ResetRuntime() {
  IoResult = 0;
  RandomSeed = 0;
  clock_mark = {};
}

}  // namespace platform

void IoCheck(unsigned line, const char* file) {
  if (IoResult == 0) return;
  const int number = IoResult;
  // Cleared before the report is written, so the console output below starts without the old
  // error; number keeps it for the exit code.
  IoResult = 0;
  // Widened first, because negating the lowest int would overflow in 32 bits.
  const std::int64_t wide = number;
  const std::string digits =
      ZeroPadded(static_cast<std::uint64_t>(wide < 0 ? -wide : wide), wide < 0, 3, 10);
  WriteText(std::string("Runtime error ") + digits + " at " + platform::ErrorLocation(line, file) +
            ".");
  WriteLine();
  EndProgram(number);
}

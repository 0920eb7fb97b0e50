// The console's bell as sound: a short square-wave tone, as a PC speaker gives.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

inline constexpr int kBellRate = 22050;     // samples per second, mono
inline constexpr int kBellFrequency = 880;  // Hz
inline constexpr int kBellDurationMs = 150;
inline constexpr std::int16_t kBellLevel = 6000;  // of 32767: audible, not startling

// The bell's samples, signed 16-bit mono at kBellRate: whole periods of a square
// wave, so that it starts and ends at a zero crossing instead of a click.
std::vector<std::int16_t> BellTone();

}  // namespace platform

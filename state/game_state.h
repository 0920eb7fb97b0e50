// The one record of program-wide state that every screen of the game shares.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using PegCode = std::int16_t;
inline constexpr PegCode EmptyPeg = 0;
inline constexpr PegCode NoPeg = 99;
// The colours are the codes 1 to ColorCount; EmptyPeg is the empty slot.
inline constexpr PegCode ColorCount = 8;

inline constexpr int SlotCount = 5;
inline constexpr int TryCount = 10;

// Slots are numbered 1 to 5 as the game speaks of them; element 0 is slot 1.
using PegRow = std::array<PegCode, SlotCount>;
using MarkRow = std::array<char, SlotCount>;

// Slot (1 to SlotCount) of a row, by the game's own numbering.
template <typename T>
constexpr T& Slot(std::array<T, SlotCount>& row, int slot) {
  return row[static_cast<std::size_t>(slot - 1)];
}
template <typename T>
constexpr const T& Slot(const std::array<T, SlotCount>& row, int slot) {
  return row[static_cast<std::size_t>(slot - 1)];
}

struct TimeFields {
  std::uint16_t Year = 0;
  std::uint16_t Month = 0;
  std::uint16_t Day = 0;
  std::uint16_t Hour = 0;
  std::uint16_t Min = 0;
  std::uint16_t Sec = 0;
};

// DOS date-and-time layout, handled as a signed 32-bit value.
using PackedTime = std::int32_t;

struct GameState {
  PegRow SecretCode{};
  PegRow Guess{};
  MarkRow SlotMarks{};
  std::int16_t Blacks = 0;
  std::int16_t Whites = 0;
  std::int16_t Attempt = 0;
  std::int16_t PegX = 0;
  std::int16_t PegY = 0;
  bool QuitRequested = false;
  bool ShowBestRequested = false;
  std::int16_t GraphicsDriver = 0;
  std::int16_t GraphicsMode = 0;
  std::int16_t GraphicsResult = 0;
  TimeFields StartTime{};
  TimeFields EndTime{};
  TimeFields ElapsedFields{};
  std::uint16_t Hundredths = 0;
  PackedTime StartStamp = 0;
  PackedTime EndStamp = 0;
  PackedTime ElapsedStamp = 0;
  std::string PlayerName;  // code page 437, at most 255 characters
};

// The single instance, zero at start.
extern GameState Game;

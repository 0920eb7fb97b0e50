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

// Every field is zero, the name empty, when a run starts (MainBlock).
struct GameState {
  // The hidden code of the game being played: EmptyPeg or a colour (0 to 8) in
  // each slot. MakeSecret draws it afresh at each game's start.
  PegRow SecretCode{};
  // The try being entered: NoPeg in the slots not chosen yet (ClearGuess before
  // each try), then 0 to 8 as HandleBoardClick chooses them in slot order.
  PegRow Guess{};
  // The scoring's marks, one per slot: 'Z' free (ClearGuess), 'N' where the try
  // has the code's peg in place, 'B' on a code slot that accounts for a white
  // (ScoreGuess).
  MarkRow SlotMarks{};
  // The latest try's black and white pegs, 0 to 5 each and 5 at most together
  // (ScoreGuess); five blacks win.
  std::int16_t Blacks = 0;
  std::int16_t Whites = 0;
  // The try being played, from 1 (StartPass) to 10; PlayTries counts it on after
  // each scored try, so it is 11 once the tenth is over.
  std::int16_t Attempt = 0;
  // The centre of the peg the next choice draws: PegX from FirstPegX, one
  // PegStep on per chosen slot (ReadGuess), back to FirstPegX for each try;
  // PegY the row of the try, from FirstRowY one PegStep on per try (PlayTries).
  // The feedback pegs are drawn on PegY too.
  std::int16_t PegX = 0;
  std::int16_t PegY = 0;
  // The player asked to leave: the board's quit button, a dialog's leave button,
  // S on the best-players screen, or the window's close. A dialog's play-again
  // button clears it. The loop of passes ends on it.
  bool QuitRequested = false;
  // The player asked for the list: G on the title screen or a dialog's
  // best-players button. ShowBestPlayers clears it.
  bool ShowBestRequested = false;
  // InitGraph's driver and mode at each pass (StartPass): the driver 0 (detect)
  // going in, kVgaDriver (9) or the failure's result code coming out; the mode
  // kVgaHighMode (2) once a start has succeeded.
  std::int16_t GraphicsDriver = 0;
  std::int16_t GraphicsMode = 0;
  // InitGraph's result at the latest pass: kGraphicsOk, or a negative code that
  // ends the run with its message.
  std::int16_t GraphicsResult = 0;
  // Hour, Min and Sec of the clock when the game started (StartPass's
  // ReadClock) and when it was won (ShowWinDialog's ReadSteadyClock). Their date
  // fields stay 0, the same in both, so the date drops out of the difference.
  TimeFields StartTime{};
  TimeFields EndTime{};
  // ElapsedStamp unpacked (FormatElapsed); Hour:Min:Sec is the time shown.
  TimeFields ElapsedFields{};
  // Hundredths of a second, 0 to 99, of whichever clock reading came last; no
  // screen uses it.
  std::uint16_t Hundredths = 0;
  // StartTime and EndTime packed, and the end's less the start's, a day added
  // when the end's time of day is the smaller (FormatElapsed, at a win).
  // ElapsedStamp is the time SaveResult files.
  PackedTime StartStamp = 0;
  PackedTime EndStamp = 0;
  PackedTime ElapsedStamp = 0;
  // The line typed on the title screen, whole (ReadLine), filed with each win;
  // code page 437, at most 255 characters.
  std::string PlayerName;
};

// The single instance, zero at start.
extern GameState Game;

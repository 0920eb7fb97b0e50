// Entry of one try: clicks on the palette and the buttons fill the slots in order.
#include "board/guess.h"

#include <array>
#include <cstddef>

#include "board/board.h"
#include "board/board_narration.h"
#include "board/scoring.h"
#include "platform/cp437.h"
#include "platform/key_targets.h"
#include "platform/mouse.h"

namespace {

// The row that HandleBoardClick writes: the one ReadGuess is filling.
PegRow* EntryRow = &Game.Guess;

constexpr platform::Cp437Text QuitName{"Salir"};

// The boxes that keys choose, in the selection's order: the eight colours,
// the empty button, then the quit button, which has no key of its own so that
// a stray key cannot end a game.
std::array<KeyTarget, ColorCount + 2> BoardTargets() {
  std::array<KeyTarget, ColorCount + 2> targets{};
  for (int c = 1; c <= ColorCount; ++c) {
    targets[static_cast<std::size_t>(c - 1)] = {PaletteLeft,
                                                PaletteTop(c),
                                                PaletteRight,
                                                PaletteBottom(c),
                                                static_cast<char>('0' + c),
                                                PegName(static_cast<PegCode>(c))};
  }
  targets[ColorCount] = {ButtonLeft, EmptyButtonTop,   ButtonRight, EmptyButtonBottom,
                         '0',        PegName(EmptyPeg)};
  targets[ColorCount + 1] = {ButtonLeft, QuitButtonTop, ButtonRight, QuitButtonBottom, 0, QuitName};
  return targets;
}

// Strict bounds: a box is the inside of its outline.
bool Inside(int value, int low_outline, int high_outline) {
  return low_outline < value && value < high_outline;
}

}  // namespace

void ClearGuess(MarkRow& marks, PegRow& guess, int count) {
  for (int slot = 0; slot < count; ++slot) marks[static_cast<std::size_t>(slot)] = FreeMark;
  for (int slot = 0; slot < count; ++slot) guess[static_cast<std::size_t>(slot)] = NoPeg;
}

void HandleBoardClick(int slot) {
  const int x = MouseX;
  const int y = MouseY;
  PegCode& target = (*EntryRow)[static_cast<std::size_t>(slot - 1)];
  if (Inside(x, PaletteLeft, PaletteRight)) {
    for (int c = 1; c <= ColorCount; ++c) {
      if (Inside(y, PaletteTop(c), PaletteBottom(c))) target = static_cast<PegCode>(c);
    }
  }
  if (!Inside(x, ButtonLeft, ButtonRight)) return;
  if (Inside(y, EmptyButtonTop, EmptyButtonBottom)) target = EmptyPeg;
  if (Inside(y, QuitButtonTop, QuitButtonBottom)) Game.QuitRequested = true;
}

namespace {

void FillSlots(PegRow& guess, int count) {
  int slot = 1;
  while (slot <= count) {
    // The window's close acts as the quit button.
    if (!WaitClick()) {
      Game.QuitRequested = true;
      return;
    }
    HandleBoardClick(slot);
    if (Game.QuitRequested) return;
    if (guess[static_cast<std::size_t>(slot - 1)] == NoPeg) continue;
    DrawCurrentPeg(guess, count);
    NarrateChosenPeg(slot, guess[static_cast<std::size_t>(slot - 1)]);
    Game.PegX = static_cast<std::int16_t>(Game.PegX + PegStep);
    ++slot;
  }
}

}  // namespace

void ReadGuess(PegRow& guess, int count) {
  EntryRow = &guess;
  const auto targets = BoardTargets();
  SetKeyTargets(targets);
  FillSlots(guess, count);
  ClearKeyTargets();
  EntryRow = &Game.Guess;  // never left pointing at a row that may go away
}

// Entry of one try: clicks on the palette and the buttons fill the slots in order.
#include "board/guess.h"

#include <array>

#include "board/board.h"
#include "board/board_narration.h"
#include "board/scoring.h"
#include "platform/base/cp437.h"
#include "platform/base/key_targets.h"
#include "platform/mouse/mouse.h"

namespace {

// The row that HandleBoardClick writes: the one ReadGuess is filling.
PegRow* EntryRow = &Game.Guess;

constexpr platform::Cp437Text QuitName{"Salir"};

// The key of a peg: its code's digit.
char Digit(PegCode peg) { return static_cast<char>('0' + peg); }

// The boxes that keys choose, in the selection's order: the eight colours,
// the empty button, then the quit button, which has no key of its own so that
// a stray key cannot end a game.
std::array<KeyTarget, ColorCount + 2> BoardTargets() {
  std::array<KeyTarget, ColorCount + 2> targets{};
  auto target = targets.begin();
  for (PegCode c = 1; c <= ColorCount; ++c) {
    *target++ = {PaletteLeft, PaletteTop(c), PaletteRight, PaletteBottom(c), Digit(c), PegName(c)};
  }
  *target++ = {ButtonLeft,        EmptyButtonTop,  ButtonRight,
               EmptyButtonBottom, Digit(EmptyPeg), PegName(EmptyPeg)};
  *target = {ButtonLeft, QuitButtonTop, ButtonRight, QuitButtonBottom, 0, QuitName};
  return targets;
}

// Strict bounds: a box is the inside of its outline.
bool Inside(int value, int low_outline, int high_outline) {
  return low_outline < value && value < high_outline;
}

}  // namespace

void ClearGuess(MarkRow& marks, PegRow& guess, int count) {
  for (int slot = 1; slot <= count; ++slot) Slot(marks, slot) = FreeMark;
  for (int slot = 1; slot <= count; ++slot) Slot(guess, slot) = NoPeg;
}

void HandleBoardClick(int slot) {
  const int x = MouseX;
  const int y = MouseY;
  PegCode& target = Slot(*EntryRow, slot);
  if (Inside(x, PaletteLeft, PaletteRight)) {
    for (PegCode c = 1; c <= ColorCount; ++c) {
      if (Inside(y, PaletteTop(c), PaletteBottom(c))) target = c;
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
    if (Slot(guess, slot) == NoPeg) continue;
    DrawCurrentPeg(guess, count);
    NarrateChosenPeg(slot, Slot(guess, slot));
    Game.PegX += PegStep;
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

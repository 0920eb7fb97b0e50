// Scoring of a try against the hidden code.
#include "board/scoring.h"

#include "platform/runtime/runtime.h"

namespace {
constexpr std::uint16_t PegValues = ColorCount + 1;  // the colours and the empty slot
}

void MakeSecret(PegRow& code, int count) {
  for (int slot = 1; slot <= count; ++slot) {
    Slot(code, slot) = static_cast<PegCode>(RandomBelow(PegValues));
  }
}

void ScoreGuess(const PegRow& code, const PegRow& guess, int count) {
  Game.Whites = 0;
  Game.Blacks = 0;
  for (int slot = 1; slot <= count; ++slot) {
    if (Slot(code, slot) == Slot(guess, slot)) {
      Slot(Game.SlotMarks, slot) = BlackMark;
      ++Game.Blacks;
    }
  }
  // The leftmost free code slot accounts for each white; the counts do not
  // depend on that choice, only the marks do.
  for (int slot = 1; slot <= count; ++slot) {
    if (Slot(Game.SlotMarks, slot) == BlackMark) continue;
    for (int code_slot = 1; code_slot <= count; ++code_slot) {
      if (Slot(code, code_slot) == Slot(guess, slot) &&
          Slot(Game.SlotMarks, code_slot) == FreeMark) {
        Slot(Game.SlotMarks, code_slot) = WhiteMark;
        ++Game.Whites;
        break;
      }
    }
  }
}

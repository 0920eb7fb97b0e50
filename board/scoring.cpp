// Scoring of a try against the hidden code.
#include "board/scoring.h"

#include <cstddef>

#include "platform/runtime.h"

namespace {
constexpr std::uint16_t PegValues = ColorCount + 1;  // the colours and the empty slot
}

void MakeSecret(PegRow& code, int count) {
  for (int slot = 0; slot < count; ++slot) {
    code[static_cast<std::size_t>(slot)] = static_cast<PegCode>(RandomBelow(PegValues));
  }
}

void ScoreGuess(const PegRow& code, const PegRow& guess, int count) {
  const auto n = static_cast<std::size_t>(count);
  Game.Whites = 0;
  Game.Blacks = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (code[i] == guess[i]) {
      Game.SlotMarks[i] = BlackMark;
      ++Game.Blacks;
    }
  }
  // The leftmost free code slot accounts for each white; the counts do not
  // depend on that choice, only the marks do.
  for (std::size_t i = 0; i < n; ++i) {
    if (Game.SlotMarks[i] == BlackMark) continue;
    for (std::size_t j = 0; j < n; ++j) {
      if (code[j] == guess[i] && Game.SlotMarks[j] == FreeMark) {
        Game.SlotMarks[j] = WhiteMark;
        ++Game.Whites;
        break;
      }
    }
  }
}

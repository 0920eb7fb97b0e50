// The tests' one reference for the score of a try, by counting, apart from ScoreGuess.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "state/game_state.h"

namespace test_support {

struct ReferenceCount {
  int blacks = 0;
  int whites = 0;
  bool operator==(const ReferenceCount&) const = default;
};

// Blacks: the slots where the try holds the code's value. Whites: of each value,
// as many as both rows hold, less the blacks. NoPeg in a try matches nothing.
inline ReferenceCount ReferenceScore(const PegRow& code, const PegRow& guess) {
  std::array<int, ColorCount + 1> in_code{};
  std::array<int, ColorCount + 1> in_guess{};
  ReferenceCount count;
  for (std::size_t i = 0; i < code.size(); ++i) {
    count.blacks += code[i] == guess[i];
    if (code[i] >= EmptyPeg && code[i] <= ColorCount) ++in_code[static_cast<std::size_t>(code[i])];
    if (guess[i] >= EmptyPeg && guess[i] <= ColorCount) {
      ++in_guess[static_cast<std::size_t>(guess[i])];
    }
  }
  int common = 0;
  for (std::size_t v = 0; v < in_code.size(); ++v) common += std::min(in_code[v], in_guess[v]);
  count.whites = common - count.blacks;
  return count;
}

}  // namespace test_support

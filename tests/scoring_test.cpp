// Tests of the hidden code and of the scoring of a try.
#include "board/scoring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "platform/runtime/runtime.h"
#include "state/game_state.h"
#include "tests/support/scoring_oracle.h"

namespace {

struct ScoringCase {
  PegRow code;
  PegRow guess;
  int blacks;
  int whites;
  const char* marks;
};

void Score(const PegRow& code, const PegRow& guess) {
  Game.SlotMarks.fill(FreeMark);
  ScoreGuess(code, guess, SlotCount);
}

std::string Marks() { return std::string(Game.SlotMarks.begin(), Game.SlotMarks.end()); }

TEST(Scoring, TableOfCountsAndMarks) {
  const std::array<ScoringCase, 9> cases = {{
      {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, 5, 0, "NNNNN"},
      {{2, 2, 2, 2, 2}, {2, 2, 2, 2, 2}, 5, 0, "NNNNN"},
      {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, 1, 4, "BBNBB"},
      // A repeated value earns at most as many pegs as it occurs in the code.
      {{1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}, 1, 0, "NZZZZ"},
      {{1, 1, 1, 2, 2}, {1, 3, 3, 3, 1}, 1, 1, "NBZZZ"},
      {{3, 3, 1, 4, 5}, {1, 3, 3, 6, 7}, 1, 2, "BNBZZ"},
      // The empty value scores like a colour.
      {{1, 1, 2, 2, 0}, {2, 2, 1, 1, 0}, 1, 4, "BBBBN"},
      {{0, 0, 3, 4, 5}, {5, 0, 0, 0, 0}, 1, 2, "BNZZB"},
      // Unchosen slots of a try cut short match nothing.
      {{1, 2, 3, 4, 5}, {2, 1, NoPeg, NoPeg, NoPeg}, 0, 2, "BBZZZ"},
  }};
  for (const auto& c : cases) {
    Score(c.code, c.guess);
    SCOPED_TRACE(testing::Message() << "expected marks " << c.marks);
    EXPECT_EQ(Game.Blacks, c.blacks);
    EXPECT_EQ(Game.Whites, c.whites);
    EXPECT_EQ(Marks(), c.marks);
  }
}

TEST(Scoring, CountsAgreeWithTheCountingFormulaOnRandomRows) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> value(0, 9);  // 9 stands for NoPeg in the try
  for (int round = 0; round < 20000; ++round) {
    PegRow code{};
    PegRow guess{};
    for (int i = 0; i < SlotCount; ++i) {
      code[static_cast<std::size_t>(i)] = static_cast<PegCode>(value(rng) % 9);
      const int v = value(rng);
      guess[static_cast<std::size_t>(i)] = v == 9 ? NoPeg : static_cast<PegCode>(v);
    }
    const test_support::ReferenceCount want = test_support::ReferenceScore(code, guess);
    Score(code, guess);
    ASSERT_EQ(Game.Blacks, want.blacks) << "round " << round;
    ASSERT_EQ(Game.Whites, want.whites) << "round " << round;
    // Each black marks its own slot, each white one code slot.
    ASSERT_EQ(std::count(Game.SlotMarks.begin(), Game.SlotMarks.end(), BlackMark), want.blacks);
    ASSERT_EQ(std::count(Game.SlotMarks.begin(), Game.SlotMarks.end(), WhiteMark), want.whites);
  }
}

TEST(SecretCode, DrawsOneValueBelowNinePerSlotInSlotOrder) {
  platform::ResetRuntime();
  RandomSeed = 0x12345678u;
  std::array<std::uint16_t, SlotCount> expected{};
  for (auto& v : expected) v = RandomBelow(9);
  RandomSeed = 0x12345678u;
  PegRow code{};
  MakeSecret(code, SlotCount);
  for (int i = 0; i < SlotCount; ++i) {
    EXPECT_EQ(code[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)]) << i;
  }
  // Every value, the empty one included, turns up in every slot.
  std::array<std::array<int, 9>, SlotCount> seen{};
  for (int game = 0; game < 2000; ++game) {
    MakeSecret(code, SlotCount);
    for (int i = 0; i < SlotCount; ++i) {
      const PegCode v = code[static_cast<std::size_t>(i)];
      ASSERT_GE(v, 0);
      ASSERT_LE(v, 8);
      ++seen[static_cast<std::size_t>(i)][static_cast<std::size_t>(v)];
    }
  }
  for (const auto& slot : seen) {
    for (const int count : slot) EXPECT_GT(count, 150);
  }
}

}  // namespace

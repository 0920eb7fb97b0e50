// Tests of the board's picture and of the entry of a try with the mouse.
#include "board/board.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "board/guess.h"
#include "game/process_reset.h"
#include "platform/base/screen.h"
#include "platform/graphics/graphics.h"
#include "platform/mouse/mouse.h"
#include "platform/script/scripted_host.h"
#include "state/game_state.h"
#include "tests/support/game_run.h"

namespace {

using test_support::kEmptyButton;
using test_support::kQuitButton;
using test_support::PaletteSquare;

class Board : public ::testing::Test {
 protected:
  Board() {
    ResetProcess();
    host.Install();
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    const std::string directory = test_support::BuildDriverDirectorySetting();
    EXPECT_EQ(InitGraph(driver, mode, directory), kGraphicsOk);
    MouseStartup();
    Game.Attempt = 1;
    Game.PegX = FirstPegX;
    Game.PegY = FirstRowY;
  }

  std::uint8_t Pixel(int x, int y) const { return platform::TheScreen().Pixel(x, y); }

  // Colours found in a rectangle, both corners included.
  std::set<int> ColorsIn(int x1, int y1, int x2, int y2) const {
    std::set<int> colors;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) colors.insert(Pixel(x, y));
    }
    return colors;
  }

  platform::ScriptedHost host;
};

TEST_F(Board, PaletteSquaresAreFilledInsideTheirOutlinesOnly) {
  DrawBoard();
  for (int c = 1; c <= 8; ++c) {
    SCOPED_TRACE(testing::Message() << "square " << c);
    const int top = 1 + 60 * (c - 1);
    const int color = PegColorTable[static_cast<std::size_t>(c)];
    EXPECT_EQ(ColorsIn(551, top + 1, 599, top + 48), std::set<int>{color});
    // Outline all round, background right outside it.
    EXPECT_EQ(ColorsIn(550, top, 600, top), std::set<int>{15});
    EXPECT_EQ(ColorsIn(550, top + 49, 600, top + 49), std::set<int>{15});
    EXPECT_EQ(ColorsIn(550, top, 550, top + 49), std::set<int>{15});
    EXPECT_EQ(ColorsIn(600, top, 600, top + 49), std::set<int>{15});
    EXPECT_EQ(ColorsIn(549, top, 549, top + 49), std::set<int>{0});
    EXPECT_EQ(ColorsIn(601, top, 601, top + 49), std::set<int>{0});
    if (c < 8) {
      EXPECT_EQ(ColorsIn(550, top + 50, 600, top + 59), std::set<int>{0});
    }
  }
}

TEST_F(Board, ButtonsRowLabelsAndAnEmptyTryArea) {
  DrawBoard();
  // Unfilled buttons: black inside apart from the white label, white outline.
  for (const int top : {1, 421}) {
    // The whole outline, and background right outside it.
    EXPECT_EQ(ColorsIn(489, top, 539, top), std::set<int>{15});
    EXPECT_EQ(ColorsIn(489, top + 49, 539, top + 49), std::set<int>{15});
    EXPECT_EQ(ColorsIn(489, top, 489, top + 49), std::set<int>{15});
    EXPECT_EQ(ColorsIn(539, top, 539, top + 49), std::set<int>{15});
    EXPECT_EQ(ColorsIn(488, top - 1, 540, top - 1), std::set<int>{0});
    EXPECT_EQ(ColorsIn(488, top + 50, 540, top + 50), std::set<int>{0});
    EXPECT_EQ(ColorsIn(490, top + 1, 538, top + 48), (std::set<int>{0, 15}));
    EXPECT_EQ(ColorsIn(490, top + 1, 494, top + 48), std::set<int>{0});  // left of the label
    // The label's 8x8 cells, at (495, top + 22), hold all its white.
    EXPECT_EQ(ColorsIn(495, top + 22, 534, top + 29), (std::set<int>{0, 15}));
    EXPECT_EQ(ColorsIn(490, top + 1, 538, top + 21), std::set<int>{0});
    EXPECT_EQ(ColorsIn(490, top + 30, 538, top + 48), std::set<int>{0});
    EXPECT_EQ(ColorsIn(535, top + 1, 538, top + 48), std::set<int>{0});
  }
  // The labels "1" to "9" at x 5 to 12 and "10" at x 1 to 16, top edge on the row's line.
  for (int t = 1; t <= 10; ++t) {
    SCOPED_TRACE(testing::Message() << "row " << t);
    const int y = 24 + 47 * (t - 1);
    const int left = t < 10 ? 5 : 1;
    const int right = t < 10 ? 12 : 16;
    EXPECT_EQ(ColorsIn(left, y, right, y + 7), (std::set<int>{0, 15}));
    EXPECT_EQ(ColorsIn(0, y - 8, 16, y - 1), std::set<int>{0});
    if (t < 10) {
      EXPECT_EQ(ColorsIn(right + 1, y, 16, y + 7), std::set<int>{0});
    }
  }
  // Nothing in the try and feedback area, no holes, no row outlines.
  EXPECT_EQ(ColorsIn(17, 0, 488, 479), std::set<int>{0});
  EXPECT_EQ(ColorsIn(0, 0, 639, 479), (std::set<int>{0, 1, 2, 4, 5, 6, 7, 13, 14, 15}));
}

TEST_F(Board, ChosenPegIsFilledInItsColourInsideAWhiteRing) {
  for (PegCode value = 0; value <= 8; ++value) {
    SCOPED_TRACE(testing::Message() << "value " << value);
    Game.PegX = static_cast<std::int16_t>(FirstPegX + PegStep * (value % 5));
    Game.PegY = static_cast<std::int16_t>(FirstRowY + PegStep * (value / 5));
    PegRow guess{};
    guess.fill(NoPeg);
    guess[static_cast<std::size_t>(value % 5)] = value;
    DrawCurrentPeg(guess, SlotCount);
    const int x = Game.PegX;
    const int y = Game.PegY;
    const int fill = PegColorTable[static_cast<std::size_t>(value)];
    EXPECT_EQ(Pixel(x, y), fill);
    EXPECT_EQ(Pixel(x - 22, y), fill);
    EXPECT_EQ(Pixel(x, y + 22), fill);
    for (const auto [dx, dy] :
         std::array<std::array<int, 2>, 4>{{{23, 0}, {-23, 0}, {0, 23}, {0, -23}}}) {
      EXPECT_EQ(Pixel(x + dx, y + dy), 15);
    }
    EXPECT_EQ(Pixel(x + 24, y), 0);
    EXPECT_EQ(Pixel(x + 20, y - 20), 0);  // just outside the ring, between the rows
  }
}

TEST_F(Board, CurrentPegIsTheHighestChosenSlotAndNothingWhenNoneIs) {
  PegRow guess{};
  guess.fill(NoPeg);
  DrawCurrentPeg(guess, SlotCount);
  EXPECT_EQ(ColorsIn(0, 0, 639, 479), std::set<int>{0});
  guess[0] = 3;
  guess[1] = 5;
  Game.PegX = 87;
  DrawCurrentPeg(guess, SlotCount);
  EXPECT_EQ(Pixel(87, 24), PegColorTable[5]);
  EXPECT_EQ(Pixel(40, 24), 0);  // slot 1's peg is not drawn again
}

TEST_F(Board, FeedbackBlacksFirstThenWhitesWithoutAGap) {
  struct Case {
    int blacks;
    int whites;
    std::array<test_support::FeedbackPeg, 5> pegs;
  };
  using P = test_support::FeedbackPeg;
  const std::array<Case, 4> cases = {{
      {2, 3, {P::kBlack, P::kBlack, P::kWhite, P::kWhite, P::kWhite}},
      {5, 0, {P::kBlack, P::kBlack, P::kBlack, P::kBlack, P::kBlack}},
      {0, 2, {P::kWhite, P::kWhite, P::kNone, P::kNone, P::kNone}},
      {0, 0, {P::kNone, P::kNone, P::kNone, P::kNone, P::kNone}},
  }};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << c.blacks << " blacks, " << c.whites << " whites");
    Game.Attempt = static_cast<std::int16_t>(i + 1);
    Game.PegY = static_cast<std::int16_t>(FirstRowY + PegStep * static_cast<int>(i));
    Game.Blacks = static_cast<std::int16_t>(c.blacks);
    Game.Whites = static_cast<std::int16_t>(c.whites);
    DrawFeedback();
    for (int n = 1; n <= 5; ++n) {
      EXPECT_EQ(test_support::FeedbackPegAt(platform::TheScreen(), Game.Attempt, n), c.pegs[n - 1])
          << "peg " << n;
    }
    // A black peg's inside is black right up to its ring; nothing beyond the fifth.
    const int y = Game.PegY;
    EXPECT_EQ(ColorsIn(385 + 11, y - 11, 420, y + 11), std::set<int>{0});
    EXPECT_EQ(ColorsIn(289 - 10, y - 11, 289, y + 11), std::set<int>{0});
  }
  // The 2 + 3 row: ring of the first black at x 290 to 310, discs from x 332.
  EXPECT_EQ(Pixel(290, 24), 15);
  EXPECT_EQ(Pixel(309, 24), 0);
  EXPECT_EQ(ColorsIn(333, 24, 393, 24), std::set<int>{15});
}

// Hit boxes: every bound strict, the outline itself excluded.
struct HitCase {
  int x;
  int y;
  PegCode slot;  // NoPeg when nothing is chosen
  bool quit;
};

TEST_F(Board, HitBoxesOfThePaletteAndTheButtons) {
  const std::array<HitCase, 35> cases = {{
      {551, 2, 1, false},
      {599, 49, 1, false},
      {551, 62, 2, false},
      {599, 109, 2, false},
      {575, 122, 3, false},
      {575, 169, 3, false},
      {575, 182, 4, false},
      {575, 229, 4, false},
      {575, 242, 5, false},
      {575, 289, 5, false},
      {575, 302, 6, false},
      {575, 349, 6, false},
      {575, 362, 7, false},
      {575, 409, 7, false},
      {551, 422, 8, false},
      {599, 469, 8, false},
      {490, 2, EmptyPeg, false},
      {538, 49, EmptyPeg, false},
      {490, 422, NoPeg, true},
      {538, 469, NoPeg, true},
      // Outlines and gaps.
      {550, 25, NoPeg, false},
      {600, 25, NoPeg, false},
      {575, 1, NoPeg, false},
      {575, 50, NoPeg, false},
      {575, 55, NoPeg, false},
      {575, 61, NoPeg, false},
      {489, 25, NoPeg, false},
      {539, 25, NoPeg, false},
      {514, 1, NoPeg, false},
      {514, 50, NoPeg, false},
      {514, 421, NoPeg, false},
      {514, 470, NoPeg, false},
      {575, 470, NoPeg, false},
      {514, 200, NoPeg, false},
      {40, 24, NoPeg, false},
  }};
  for (const HitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "click at (" << c.x << ", " << c.y << ")");
    Game.Guess.fill(NoPeg);
    Game.QuitRequested = false;
    MouseX = static_cast<std::int16_t>(c.x);
    MouseY = static_cast<std::int16_t>(c.y);
    HandleBoardClick(1);
    EXPECT_EQ(Game.Guess[0], c.slot);
    EXPECT_EQ(Game.QuitRequested, c.quit);
    EXPECT_EQ(Game.Guess[1], NoPeg);
  }
  // The slot asked for is the one written.
  MouseX = 575;
  MouseY = 25;
  HandleBoardClick(4);
  EXPECT_EQ(Game.Guess[3], 1);
}

TEST_F(Board, ClearGuessFreesTheMarksAndEmptiesTheSlots) {
  Game.SlotMarks = {'N', 'B', 'N', 'B', 'Z'};
  Game.Guess = {1, 2, 3, 4, 5};
  ClearGuess(Game.SlotMarks, Game.Guess, SlotCount);
  EXPECT_EQ(Game.SlotMarks, (MarkRow{'Z', 'Z', 'Z', 'Z', 'Z'}));
  EXPECT_EQ(Game.Guess, (PegRow{NoPeg, NoPeg, NoPeg, NoPeg, NoPeg}));
}

TEST_F(Board, ClickCountsWhereTheLeftButtonIsReleased) {
  DrawBoard();
  ClearGuess(Game.SlotMarks, Game.Guess, SlotCount);
  const auto square3 = PaletteSquare(3);
  const auto square6 = PaletteSquare(6);
  // Pressed on a square, released on the background: nothing.
  host.Press(1, square3.x, square3.y).MouseMove(300, 300).Release(1, 300, 300);
  // Pressed on the background, released on a square: that square.
  host.Press(1, 300, 300).MouseMove(square6.x, square6.y).Release(1, square6.x, square6.y);
  // Right and middle buttons choose nothing, also over a square.
  host.Press(2, square3.x, square3.y).Release(2, square3.x, square3.y);
  host.Press(4, square3.x, square3.y).Release(4, square3.x, square3.y);
  // Held down over one square while the other buttons come and go, released on another.
  host.Press(1, square3.x, square3.y)
      .Press(2, square3.x, square3.y)
      .Release(2, square3.x, square3.y);
  host.Release(1, kEmptyButton.x, kEmptyButton.y);
  test_support::ClickAt(host, PaletteSquare(8));
  test_support::ClickAt(host, kEmptyButton);
  test_support::ClickAt(host, PaletteSquare(1));
  ReadGuess(Game.Guess, SlotCount);
  EXPECT_EQ(Game.Guess, (PegRow{6, EmptyPeg, 8, EmptyPeg, 1}));
  EXPECT_EQ(Game.PegX, 40 + 5 * 47);
  EXPECT_FALSE(Game.QuitRequested);
  EXPECT_EQ(host.PendingSteps(), 0u);
  // Each chosen peg stands at its slot's place.
  const std::array<int, 5> colors = {PegColorTable[6], 0, PegColorTable[8], 0, PegColorTable[1]};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(Pixel(40 + 47 * k, 24), colors[static_cast<std::size_t>(k)]) << "slot " << k + 1;
    EXPECT_EQ(Pixel(40 + 47 * k + 23, 24), 15) << "slot " << k + 1;
  }
}

TEST_F(Board, QuitButtonEndsTheTryAtOnceKeepingTheChosenSlots) {
  DrawBoard();
  ClearGuess(Game.SlotMarks, Game.Guess, SlotCount);
  test_support::ClickAt(host, PaletteSquare(2));
  test_support::ClickAt(host, kQuitButton);
  ReadGuess(Game.Guess, SlotCount);
  EXPECT_TRUE(Game.QuitRequested);
  EXPECT_EQ(Game.Guess, (PegRow{2, NoPeg, NoPeg, NoPeg, NoPeg}));
  EXPECT_EQ(Game.PegX, 87);
  EXPECT_EQ(ColorsIn(64, 0, 252, 60), std::set<int>{0});  // nothing drawn for the quit
}

TEST_F(Board, WindowCloseActsAsTheQuitButton) {
  DrawBoard();
  ClearGuess(Game.SlotMarks, Game.Guess, SlotCount);
  test_support::ClickAt(host, kEmptyButton);
  host.Press(1, 575, 25).Close();
  ReadGuess(Game.Guess, SlotCount);
  EXPECT_TRUE(Game.QuitRequested);
  EXPECT_EQ(Game.Guess, (PegRow{EmptyPeg, NoPeg, NoPeg, NoPeg, NoPeg}));
}

}  // namespace

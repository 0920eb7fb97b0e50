// Tests of the end-of-game dialogs: their picture, their hit boxes, the clock
// they stop, and the window's close.
#include "records/dialogs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/process_reset.h"
#include "platform/base/screen.h"
#include "platform/graphics/graphics.h"
#include "platform/mouse/mouse.h"
#include "platform/script/scripted_host.h"
#include "state/game_state.h"
#include "tests/support/game_run.h"

namespace {

using test_support::kPlayAgainButton;

// Each test scripts the mouse first and then calls a dialog, which plays that script until a click
// or a close ends it. The result is read from the flags in Game and from the pixels on the screen.
// Tests with several cases call Fresh before each one.
class Dialogs : public ::testing::Test {
 protected:
  Dialogs() { Fresh(); }

  // A fresh process with nothing left of an earlier script, a cleared board
  // and the pointer shown, as the board leaves it.
  void Fresh() {
    // A new host drops steps that the last case left unplayed, such as a spare click, which would
    // otherwise answer the next dialog.
    owned_host = std::make_unique<platform::ScriptedHost>();
    ResetProcess();
    owned_host->Install();
    StartGraphics();
    MouseStartup();
    MouseShow();
  }

  // Starting the graphics again also clears the screen, which DrawnAlone relies on to remove the
  // dialog.
  void StartGraphics() {
    std::int16_t driver = 0;
    std::int16_t mode = 0;
    EXPECT_EQ(InitGraph(driver, mode, test_support::BuildDriverDirectory().string() + "/"),
              kGraphicsOk);
  }

  // Pixels of colour 10 in a rectangle, both corners included.
  static std::set<std::pair<int, int>> GreenIn(int x1, int y1, int x2, int y2) {
    // A set of positions lets two drawings be compared for equality, whatever order their pixels
    // were drawn in.
    std::set<std::pair<int, int>> pixels;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (platform::TheScreen().Pixel(x, y) == 10) pixels.insert({x, y});
      }
    }
    return pixels;
  }

  // The same texts drawn alone on a cleared screen, as the dialog's body font draws them.
  std::set<std::pair<int, int>> DrawnAlone(
      const std::vector<std::pair<std::pair<int, int>, std::string>>& texts, int x1, int y1, int x2,
      int y2) {
    // This wipes the picture of the dialog, so a caller must collect the dialog's own pixels
    // before calling DrawnAlone. Colour and font have to match those of the result lines, or the
    // pixel sets differ.
    StartGraphics();
    SetDrawColor(10);
    SelectFont(kSansSerifFont, 0, 1);
    for (const auto& [at, text] : texts) {
      DrawText(static_cast<std::int16_t>(at.first), static_cast<std::int16_t>(at.second), text);
    }
    return GreenIn(x1, y1, x2, y2);
  }

  // Held by pointer so that Fresh can replace the host in the middle of a test.
  std::unique_ptr<platform::ScriptedHost> owned_host;
  platform::ScriptedHost& Host() { return *owned_host; }
};

// The first three are the buttons from left to right; kIgnored means that the dialog goes on
// waiting.
enum class Outcome { kPlayAgain, kBestPlayers, kLeave, kIgnored };

// The steps are queued before the dialog opens, and the outcome is what they alone should cause,
// without the spare click that the test adds.
struct ClickCase {
  const char* what;
  std::function<void(platform::ScriptedHost&)> steps;
  Outcome outcome;
};

void ClickAt(platform::ScriptedHost& host, int x, int y) { host.Click(x, y); }

std::vector<ClickCase> ClickCases() {
  std::vector<ClickCase> cases;
  // The coordinates are captured by value because the steps run long after the loops that build
  // them have ended.
  const auto click = [](int x, int y) {
    return [x, y](platform::ScriptedHost& host) { ClickAt(host, x, y); };
  };
  // Two opposite corners fix each clickable area: x from 171 to 219, 296 to 344 and 421 to 469,
  // with y from 241 to 289 for all three.
  const std::pair<std::pair<int, int>, Outcome> inside[] = {
      {{171, 241}, Outcome::kPlayAgain},   {{219, 289}, Outcome::kPlayAgain},
      {{296, 241}, Outcome::kBestPlayers}, {{344, 289}, Outcome::kBestPlayers},
      {{421, 241}, Outcome::kLeave},       {{469, 289}, Outcome::kLeave},
  };
  for (const auto& [at, outcome] : inside)
    cases.push_back({"a corner inside a button", click(at.first, at.second), outcome});
  // The outline points lie one pixel beyond those areas, for example x 170 and 220 around play
  // again, so a hit box too large by one pixel fails here. Clicks on the labels under the buttons
  // do not count either.
  const std::pair<int, int> ignored[] = {
      {170, 265}, {220, 265}, {295, 265}, {345, 265}, {420, 265},
      {470, 265},  // side outlines
      {195, 240}, {195, 290}, {320, 240}, {320, 290}, {445, 240},
      {445, 290},                                                  // top and bottom outlines
      {180, 300}, {195, 315}, {300, 300}, {310, 318}, {445, 300},  // labels
      {250, 265}, {380, 265}, {300, 200}, {50, 50},   {600, 450},  // between, panel, outside
  };
  for (const auto& [x, y] : ignored)
    cases.push_back({"off the buttons", click(x, y), Outcome::kIgnored});
  // Only the place of the release decides, so a press on the empty board still chooses the button
  // under the release.
  cases.push_back(
      {"pressed off, released on a button",
       [](platform::ScriptedHost& host) { host.Press(1, 100, 100).Release(1, 320, 265); },
       Outcome::kBestPlayers});
  cases.push_back(
      {"pressed on a button, released off it",
       [](platform::ScriptedHost& host) { host.Press(1, 445, 265).Release(1, 445, 300); },
       Outcome::kIgnored});
  // The pointer passes over all three buttons; neither the one pressed nor the one crossed may win
  // over the one where the button is let go.
  cases.push_back({"pressed on one button, released on another",
                   [](platform::ScriptedHost& host) {
                     host.Press(1, 195, 265).MouseMove(300, 265).Release(1, 445, 265);
                   },
                   Outcome::kLeave});
  cases.push_back(
      {"right button",
       [](platform::ScriptedHost& host) { host.Press(2, 445, 265).Release(2, 445, 265); },
       Outcome::kIgnored});
  cases.push_back(
      {"middle button",
       [](platform::ScriptedHost& host) { host.Press(4, 320, 265).Release(4, 320, 265); },
       Outcome::kIgnored});
  // The left button has to be judged on its own. A dialog that wanted no other button down, or
  // that waited for all of them to be up, would miss this click.
  cases.push_back(
      {"right button held through a left click on leave",
       [](platform::ScriptedHost& host) {
         host.Press(2, 445, 265).Press(1, 445, 265).Release(1, 445, 265).Release(2, 445, 265);
       },
       Outcome::kLeave});
  return cases;
}

// Both dialogs must treat the mouse alike, so each case runs once after a loss and once after a
// win.
TEST_F(Dialogs, ButtonsAreTheInsidesOfTheirOutlinesJudgedAtTheRelease) {
  for (const bool won : {false, true}) {
    for (const ClickCase& c : ClickCases()) {
      SCOPED_TRACE(std::string(won ? "win, " : "loss, ") + c.what);
      Fresh();
      Game.Attempt = 3;
      Game.QuitRequested = true;  // play again must clear it
      c.steps(Host());
      // An ignored click leaves the dialog waiting: the play-again click after it ends the wait.
      Host().Click(kPlayAgainButton.x, kPlayAgainButton.y);
      if (won) {
        ShowWinDialog();
      } else {
        ShowLossDialog();
      }
      // The dialog stops playing the script once it has its answer. If the case's own click was
      // ignored, the spare one was used up and nothing is pending; if it counted, the spare click
      // is still there.
      const bool ignored = Host().PendingSteps() == 0;
      EXPECT_EQ(ignored, c.outcome == Outcome::kIgnored);
      // After an ignored click the flags show the effect of the spare click, which is play again.
      // Best players also sets QuitRequested, so only play again leaves that flag false.
      const Outcome effect = ignored ? Outcome::kPlayAgain : c.outcome;
      EXPECT_EQ(Game.QuitRequested, effect != Outcome::kPlayAgain);
      EXPECT_EQ(Game.ShowBestRequested, effect == Outcome::kBestPlayers);
    }
  }
}

// Play again clears the request to quit but does not touch a best players request made earlier.
TEST_F(Dialogs, PlayAgainAfterALossKeepsTheBestPlayersRequest) {
  Game.ShowBestRequested = true;
  Host().Click(kPlayAgainButton.x, kPlayAgainButton.y);
  ShowLossDialog();
  EXPECT_FALSE(Game.QuitRequested);
  EXPECT_TRUE(Game.ShowBestRequested);
}

// The three cases cover the wait for a press, the wait for the release, and the wait resumed after
// an ignored click. No spare click is queued, so the close alone has to end the dialog.
TEST_F(Dialogs, ClosingTheWindowLeavesWhereverTheDialogWaits) {
  const std::pair<const char*, std::function<void(platform::ScriptedHost&)>> cases[] = {
      {"waiting for a press", [](platform::ScriptedHost& host) { host.Close(); }},
      {"with the button held",
       [](platform::ScriptedHost& host) { host.Press(1, 195, 265).Close(); }},
      {"after a click off the buttons",
       [](platform::ScriptedHost& host) { host.Click(50, 50).Close(); }},
  };
  for (const bool won : {false, true}) {
    for (const auto& [what, steps] : cases) {
      SCOPED_TRACE(std::string(won ? "win, " : "loss, ") + what);
      Fresh();
      Game.Attempt = 1;
      steps(Host());
      if (won) {
        ShowWinDialog();
      } else {
        ShowLossDialog();
      }
      EXPECT_TRUE(Game.QuitRequested);
      // A close counts as leave, not as best players, even with the button held down.
      EXPECT_FALSE(Game.ShowBestRequested);
      EXPECT_EQ(Host().PendingSteps(), 0U);
    }
  }
}

// The steps are played in order, so the click on best players ends the dialog before the close is
// reached.
TEST_F(Dialogs, ClickQueuedBeforeTheCloseStillCounts) {
  Host().Click(320, 265).Close();
  ShowLossDialog();
  EXPECT_TRUE(Game.ShowBestRequested);
}

// The dialog returns without erasing its picture, so the pixels can be read afterwards. Each pair
// of probes takes an outline corner and its diagonal neighbour inside, such as 170,240 in colour
// 10 and 171,241 in colour 2, which catches an outline or a fill that is off by one pixel.
TEST_F(Dialogs, PanelAndButtonsAreFilledInsideTheirOutlinesAndDrawingIsRestored) {
  Host().Click(kPlayAgainButton.x, kPlayAgainButton.y);
  ShowLossDialog();
  const platform::Screen& screen = platform::TheScreen();
  struct Probe {
    int x, y, color;
  };
  const Probe probes[] = {
      {120, 140, 10}, {520, 340, 10}, {121, 141, 7},  {519, 339, 7},   // panel
      {170, 240, 10}, {171, 241, 2},  {219, 289, 2},  {220, 290, 10},  // play again
      {295, 240, 10}, {296, 241, 15}, {344, 289, 15}, {345, 290, 10},  // best players
      {420, 240, 10}, {421, 241, 4},  {469, 289, 4},  {470, 290, 10},  // leave
      {119, 139, 0},  {521, 341, 0},                                   // the board around it
  };
  for (const Probe& p : probes)
    EXPECT_EQ(screen.Pixel(p.x, p.y), p.color) << "(" << p.x << ", " << p.y << ")";
  EXPECT_FALSE(GreenIn(150, 141, 519, 165).empty()) << "no title";
  EXPECT_FALSE(GreenIn(160, 295, 230, 330).empty()) << "no label under play again";
  // In a win the result lines are drawn from y 170 and 190, inside this band between the title and
  // the buttons.
  EXPECT_TRUE(GreenIn(121, 171, 519, 239).empty()) << "the loss dialog shows no result lines";
  EXPECT_EQ(platform::PointerCounter(), 0) << "the pointer is shown again";
  // The drawing colour is back to 15: a rectangle drawn now is white.
  DrawRectangle(10, 10, 20, 20);
  EXPECT_EQ(screen.Pixel(10, 10), 15);
}

// From 10:15:20 to 10:15:48 is 28 seconds, shown as "0:0:28" without leading zeros. The stamp
// counts seconds in steps of two, 24 less 10, which gives 14. The hundredths are kept apart from
// the end time.
TEST_F(Dialogs, WinStopsTheClockAndShowsTriesAndTime) {
  struct WinCase {
    std::int16_t attempt;
    const char* line;
  };
  // The gap in each text is where the number goes, drawn separately at x 358. Only one try takes
  // the singular, and 10 checks a number of two digits.
  const WinCase cases[] = {
      {1, "Resolviste el problema en   oportunidad"},
      {2, "Resolviste el problema en   oportunidades"},
      {10, "Resolviste el problema en   oportunidades"},
  };
  for (const WinCase& c : cases) {
    SCOPED_TRACE(c.attempt);
    Fresh();
    Game.Attempt = c.attempt;
    Game.StartTime.Hour = 10;
    Game.StartTime.Min = 15;
    Game.StartTime.Sec = 20;
    Host().SetClock(10, 15, 48, 37);
    Host().Click(kPlayAgainButton.x, kPlayAgainButton.y);
    ShowWinDialog();
    EXPECT_EQ(Game.EndTime.Hour, 10);
    EXPECT_EQ(Game.EndTime.Min, 15);
    EXPECT_EQ(Game.EndTime.Sec, 48);
    EXPECT_EQ(Game.EndTime.Year, 0);
    EXPECT_EQ(Game.Hundredths, 37);
    EXPECT_EQ(Game.ElapsedStamp, 14);
    // The two result lines, pixel for pixel, are these texts at these places.
    const auto shown = GreenIn(121, 166, 519, 236);
    const auto expected = DrawnAlone({{{135, 170}, c.line},
                                      {{358, 170}, std::to_string(c.attempt)},
                                      {{135, 190}, "Tiempo:"},
                                      {{250, 190}, "0:0:28"}},
                                     121, 166, 519, 236);
    // Two empty sets would be equal, so this makes sure that the comparison has text to compare.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(shown, expected);
  }
}

}  // namespace

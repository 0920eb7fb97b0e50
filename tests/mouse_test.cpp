// Tests of the mouse layer: start-up, the show and hide counter, button bits, the polled read.
#include "platform/mouse/mouse.h"

#include <gtest/gtest.h>

#include <string>

#include "game/process_reset.h"
#include "platform/base/input.h"
#include "platform/base/screen.h"
#include "platform/script/scripted_host.h"

namespace {

using platform::MouseEvent;
using platform::MouseEventKind;
using platform::TheScreen;

// Each test starts from a process reset with a scripted host installed over it, so queued events,
// button state and the show counter of one test cannot reach the next. Tests feed the mouse in two
// ways: PostMouse puts an event straight in the queue, while the host's script delivers its steps
// only when the code under test waits.
class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcess();
    host.Install();
  }

  platform::ScriptedHost host;
};

TEST_F(MouseTest, StartupWithoutAPointerServiceEndsWithCodeZeroAndSaysWhy) {
  host.SetPointerService(false);
  testing::internal::CaptureStderr();
  // RunToEnd gives the exit code if the operation ends the program, and kRunDidNotEnd if it
  // returns, as the next test expects.
  EXPECT_EQ(platform::RunToEnd(MouseStartup), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("no display"), std::string::npos) << said;
  // The first newline must also be the last character. On empty output both sides would be the
  // largest size_t and agree, so the search for "no display" above is what rules that out.
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
  EXPECT_EQ(MouseVector, 0u);
  EXPECT_EQ(MouseInstalled, 0);
}

TEST_F(MouseTest, StartupResetsTheServiceThatIsThere) {
  // A service that is there but does not answer still gives a nonzero vector, with no buttons and
  // nothing installed. Both passes reset first, so the 255 and 3 of the first cannot linger into
  // the second.
  for (const bool answers : {true, false}) {
    SCOPED_TRACE(answers);
    ResetProcess();
    host.Install();
    host.SetPointerAnswers(answers);
    EXPECT_EQ(platform::RunToEnd(MouseStartup), platform::kRunDidNotEnd);
    EXPECT_NE(MouseVector, 0u);
    EXPECT_EQ(MouseInstalled, answers ? 255 : 0);
    EXPECT_EQ(ButtonCount, answers ? 3 : 0);
    EXPECT_EQ(platform::PointerCounter(), -1);
  }
}

TEST_F(MouseTest, ShowAndHideNestAndThePointerShowsOnlyAtZeroInGraphics) {
  MouseStartup();
  TheScreen().mode = platform::DisplayMode::kGraphics;
  struct Step {
    void (*operation)();
    int counter;
    bool visible;
  };
  // The counter stops at 0 going up but not going down: two shows in a row are undone by one hide,
  // while two hides reach -2 and need two shows.
  const Step steps[] = {
      {MouseShow, 0, true},
      {MouseShow, 0, true},
      {MouseHide, -1, false},
      {MouseHide, -2, false},
      {MouseShow, -1, false},
      {MouseShow, 0, true},
      {[] { MouseReset(); }, -1, false},
  };
  int index = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(index++);
    // Cleared before each step so that only this step can set it. A step that leaves the pointer
    // as it was, such as the hide from -1 to -2, must not mark the screen as changed.
    TheScreen().changed = false;
    const bool was_visible = TheScreen().pointer_visible;
    step.operation();
    EXPECT_EQ(platform::PointerCounter(), step.counter);
    EXPECT_EQ(TheScreen().pointer_visible, step.visible);
    EXPECT_EQ(TheScreen().changed, was_visible != step.visible);
  }

  // Brings the counter from -1 back to 0, so that text mode alone can be the reason the pointer is
  // hidden. Assigning the mode runs no code, hence the explicit update.
  MouseShow();
  TheScreen().mode = platform::DisplayMode::kText;
  platform::UpdatePointerVisibility();
  EXPECT_FALSE(TheScreen().pointer_visible);
}

TEST_F(MouseTest, ButtonsReadAsTheirOwnBits) {
  platform::PostMouse({MouseEventKind::kPress, 1, 10, 10});
  platform::PostMouse({MouseEventKind::kPress, 2, 10, 10});
  // One read takes one event, so two posted presses need two reads.
  MouseRead();
  MouseRead();
  EXPECT_EQ(LeftDown, 1);
  EXPECT_EQ(RightDown, 2);
  EXPECT_EQ(MiddleDown, 0);
  platform::PostMouse({MouseEventKind::kPress, 4, 10, 10});
  platform::PostMouse({MouseEventKind::kRelease, 1, 10, 10});
  // With all three buttons down the bits are 7; releasing the left leaves 6, read as 0, 2 and 4.
  MouseRead();
  MouseRead();
  EXPECT_EQ(LeftDown, 0);
  EXPECT_EQ(RightDown, 2);
  EXPECT_EQ(MiddleDown, 4);
}

TEST_F(MouseTest, APressAndItsReleaseArrivingTogetherAreReadOneByOne) {
  platform::PostMouse({MouseEventKind::kPress, 1, 100, 100});
  platform::PostMouse({MouseEventKind::kRelease, 1, 300, 200});
  // The position is the one carried by the event just read, not the newest in the queue, so the
  // press is still seen at 100,100.
  MouseRead();
  EXPECT_EQ(LeftDown, 1);
  EXPECT_EQ(MouseX, 100);
  EXPECT_EQ(MouseY, 100);
  MouseRead();
  EXPECT_EQ(LeftDown, 0);
  EXPECT_EQ(MouseX, 300);
  EXPECT_EQ(MouseY, 200);
}

TEST_F(MouseTest, WaitClickCountsWhereTheLeftButtonWasReleased) {
  struct Case {
    const char* name;
    void (*script)(platform::ScriptedHost&);
    std::int16_t x, y;
  };
  const Case cases[] = {
      {"press here, release there; other buttons ignored",
       [](platform::ScriptedHost& h) {
         h.Press(2, 50, 50).Release(2, 50, 50).Press(4, 60, 60).Release(4, 60, 60);
         h.Press(1, 100, 100).MouseMove(200, 150).Release(1, 300, 200);
       },
       300, 200},
      {"move, press and release in one delivery",
       [](platform::ScriptedHost& h) { h.Click(320, 240); }, 320, 240},
      {"a right button held through the left click",
       [](platform::ScriptedHost& h) {
         h.Press(2, 10, 10).Press(1, 20, 20).Release(2, 30, 30).Release(1, 40, 40);
       },
       40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.Install();
    c.script(host);
    EXPECT_TRUE(WaitClick());
    EXPECT_EQ(MouseX, c.x);
    EXPECT_EQ(MouseY, c.y);
    EXPECT_EQ(LeftDown, 0);
    // No step left over means the wait ran through the whole script, not stopping early at another
    // button's release.
    EXPECT_EQ(host.PendingSteps(), 0u);
  }
}

TEST_F(MouseTest, WaitClickWithTheLeftButtonAlreadyHeldWaitsOnlyForTheRelease) {
  platform::PostMouse({MouseEventKind::kPress, 1, 70, 80});
  // Takes the press out of the queue, so the wait below starts with the button down and its script
  // needs no second press.
  MouseRead();
  ASSERT_EQ(LeftDown, 1);
  host.MouseMove(90, 90).Release(1, 110, 120);
  EXPECT_TRUE(WaitClick());
  EXPECT_EQ(MouseX, 110);
  EXPECT_EQ(MouseY, 120);
  EXPECT_EQ(host.PendingSteps(), 0u);
}

TEST_F(MouseTest, WaitClickEndsOnTheWindowsCloseButReadsTheClicksBeforeIt) {
  // Nothing but the close: no click, and no wait after it.
  host.MouseMove(5, 5).Close();
  EXPECT_FALSE(WaitClick());
  // One wait delivered the move and one the close. The request stays set, so the next call returns
  // false without waiting again.
  EXPECT_EQ(host.WaitCount(), 2);
  EXPECT_FALSE(WaitClick());
  EXPECT_EQ(host.WaitCount(), 2);

  // A click that came just before the close still counts; the next wait ends.
  host.Install();
  // A baseline for the check at the end of this part: the posted events are already queued, so
  // neither call should wait.
  const int waits = host.WaitCount();
  platform::PostMouse({MouseEventKind::kPress, 1, 200, 210});
  platform::PostMouse({MouseEventKind::kRelease, 1, 220, 230});
  platform::PostCloseRequest();
  EXPECT_TRUE(WaitClick());
  EXPECT_EQ(MouseX, 220);
  EXPECT_EQ(MouseY, 230);
  EXPECT_FALSE(WaitClick());
  EXPECT_EQ(host.WaitCount(), waits);

  // Closed while the button is down: the release never comes, the wait still ends.
  host.Install();
  host.Press(1, 300, 300).Close();
  EXPECT_FALSE(WaitClick());
  EXPECT_EQ(LeftDown, 1);
  EXPECT_EQ(host.PendingSteps(), 0u);
}

TEST_F(MouseTest, ReadWaitsOnceWhenNothingIsQueuedButNeverAfterACloseRequest) {
  host.MouseMove(5, 6);
  MouseRead();
  EXPECT_EQ(host.WaitCount(), 1);
  EXPECT_EQ(MouseX, 5);
  EXPECT_EQ(MouseY, 6);

  platform::PostCloseRequest();
  MouseRead();  // an empty script would throw if this waited
  EXPECT_EQ(host.WaitCount(), 1);
  EXPECT_EQ(MouseX, 5);
}

TEST_F(MouseTest, PositionsStayOnThePicture) {
  // The picture is 640 by 480, so -20 becomes 0 and 900 becomes 479; below, 640 is already one too
  // far and becomes 639.
  platform::PostMouse({MouseEventKind::kMove, 0, -20, 900});
  MouseRead();
  EXPECT_EQ(MouseX, 0);
  EXPECT_EQ(MouseY, 479);
  platform::PostMouse({MouseEventKind::kMove, 0, 640, -1});
  MouseRead();
  EXPECT_EQ(MouseX, 639);
  EXPECT_EQ(MouseY, 0);
}

}  // namespace

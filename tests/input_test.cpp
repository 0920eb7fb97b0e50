// Tests of the input queues, the one wait with its cursor blink, and the scripted host.
#include "platform/base/input.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/process_reset.h"
#include "platform/base/screen.h"
#include "platform/console/console.h"
#include "platform/console/key_translation.h"
#include "platform/mouse/mouse.h"
#include "platform/runtime/runtime.h"
#include "platform/script/scripted_host.h"

namespace {

using platform::MouseEvent;
using platform::MouseEventKind;
using platform::PcKey;
using platform::TheScreen;

// Records what the wait primitive asks of a host.
class RecordingHost : public platform::ScriptedHost {
 public:
  void Present(const platform::Screen& screen, bool cursor_on) override {
    ScriptedHost::Present(screen, cursor_on);
    presents.push_back({TicksMs(), cursor_on});
  }
  void WaitForInput(int timeout_ms) override {
    timeouts.push_back(timeout_ms);
    ScriptedHost::WaitForInput(timeout_ms);
  }
  struct Frame {
    std::uint64_t ticks_ms;
    bool cursor_on;
    bool operator==(const Frame&) const = default;
  };
  std::vector<Frame> presents;
  std::vector<int> timeouts;
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcess();
    host.Install();
  }
  RecordingHost host;
};

TEST_F(InputTest, KeysArrivingTogetherAreAllKeptUpToTheQueueBound) {
  std::string posted;
  for (int i = 0; i < 300; ++i) {
    const auto character = static_cast<std::uint8_t>(' ' + i % 95);
    platform::PostKey({character, 0});
    posted.push_back(static_cast<char>(character));
  }
  std::string taken;
  while (const auto key = platform::TakeKey()) taken.push_back(static_cast<char>(key->character));
  // A whole 126-character line and its Enter fit many times over; past 256 keys
  // nothing reads them, and the rest are dropped.
  EXPECT_EQ(taken, posted.substr(0, 256));
}

TEST_F(InputTest, MovesMergeButPressesAndReleasesAreKeptInOrder) {
  platform::PostMouse({MouseEventKind::kMove, 0, 1, 1});
  platform::PostMouse({MouseEventKind::kMove, 0, 2, 2});
  platform::PostMouse({MouseEventKind::kPress, 1, 3, 3});
  platform::PostMouse({MouseEventKind::kMove, 0, 4, 4});
  platform::PostMouse({MouseEventKind::kRelease, 1, 5, 5});
  std::vector<std::pair<MouseEventKind, int>> taken;
  while (const auto event = platform::TakeMouseEvent()) taken.push_back({event->kind, event->x});
  const std::vector<std::pair<MouseEventKind, int>> expected = {{MouseEventKind::kMove, 2},
                                                                {MouseEventKind::kPress, 3},
                                                                {MouseEventKind::kMove, 4},
                                                                {MouseEventKind::kRelease, 5}};
  EXPECT_EQ(taken, expected);
}

TEST_F(InputTest, AFullMouseQueueDropsMovesBeforeAnyButtonEvent) {
  // 300 clicks with a move before each: far more than the queue keeps.
  for (int i = 0; i < 300; ++i) {
    platform::PostMouse({MouseEventKind::kMove, 0, static_cast<std::int16_t>(i), 0});
    platform::PostMouse({i % 2 == 0 ? MouseEventKind::kPress : MouseEventKind::kRelease, 1,
                         static_cast<std::int16_t>(i), 0});
  }
  int buttons = 0;
  int expected_x = 0;
  while (const auto event = platform::TakeMouseEvent()) {
    if (event->kind == MouseEventKind::kMove) continue;
    EXPECT_EQ(event->x, expected_x++);
    ++buttons;
  }
  EXPECT_EQ(buttons, 300);
  EXPECT_EQ(platform::PointerNow().buttons, 0);
}

TEST_F(InputTest, PastTheHardBoundTheOldestButtonEventsGoButStillCount) {
  // Some events through first, so that the kept ones wrap around the queue's room.
  for (int i = 0; i < 100; ++i) platform::PostMouse({MouseEventKind::kPress, 1, 0, 0});
  while (platform::TakeMouseEvent()) {
  }
  // A right press that is dropped unseen, then left presses and releases, each
  // at its own place (x + 640 y numbers it).
  constexpr int kPosted = 5001;
  constexpr int kKept = 4096;
  platform::PostMouse({MouseEventKind::kPress, 2, 0, 0});
  for (int i = 1; i < kPosted; ++i) {
    platform::PostMouse({i % 2 == 1 ? MouseEventKind::kPress : MouseEventKind::kRelease, 1,
                         static_cast<std::int16_t>(i % 640), static_cast<std::int16_t>(i / 640)});
  }
  int expected = kPosted - kKept;
  while (const auto event = platform::TakeMouseEvent()) {
    ASSERT_EQ(event->x + 640 * event->y, expected);
    ++expected;
  }
  EXPECT_EQ(expected, kPosted);
  EXPECT_EQ(platform::PointerNow().buttons, 2);  // the dropped right press, the last left release
}

TEST_F(InputTest, DiscardedMouseEventsStillMoveThePointerAndButtons) {
  platform::PostMouse({MouseEventKind::kPress, 1, 30, 40});
  platform::PostMouse({MouseEventKind::kMove, 0, 50, 60});
  platform::DiscardPendingMouseEvents();
  EXPECT_FALSE(platform::MouseEventPending());
  EXPECT_EQ(platform::PointerNow().x, 50);
  EXPECT_EQ(platform::PointerNow().y, 60);
  EXPECT_EQ(platform::PointerNow().buttons, 1);
}

TEST_F(InputTest, CloseRequestIsLatched) {
  EXPECT_FALSE(platform::CloseRequested());
  platform::PostCloseRequest();
  platform::TakeKey();
  EXPECT_TRUE(platform::CloseRequested());
  EXPECT_TRUE(platform::CloseRequested());
}

TEST_F(InputTest, WaitPresentsOnlyAChangedScreenAndHasNoTimeoutWithoutACursor) {
  host.MouseMove(1, 1).MouseMove(2, 2).MouseMove(3, 3);
  platform::AwaitInput();  // a fresh screen counts as changed
  EXPECT_EQ(host.PresentCount(), 1);
  EXPECT_FALSE(TheScreen().changed);
  platform::AwaitInput();
  EXPECT_EQ(host.PresentCount(), 1);
  ConsoleStartup();
  WriteText('x');
  platform::AwaitInput();
  EXPECT_EQ(host.PresentCount(), 2);
  // Nothing but input is waited for: no wait wakes by itself.
  EXPECT_EQ(host.timeouts, (std::vector<int>(3, platform::kWaitForever)));
}

TEST_F(InputTest, CursorWaitSleepsExactlyUntilEachToggleOf267Ms) {
  ConsoleStartup();
  host.SetTicks(1000);
  host.MouseMove(100, 100);
  platform::AwaitInput();  // leaves the start-up screen presented
  host.presents.clear();
  host.timeouts.clear();
  // Input the console does not take, arriving between the toggles.
  host.MouseMove(1, 1).Ticks(1100).MouseMove(2, 2).Ticks(1300).MouseMove(3, 3).Ticks(1567);
  host.Key('k');
  EXPECT_EQ(GetKey(), 'k');
  // Shown at once, then each wait ends where the next toggle is due, so the
  // blink keeps its pace however the input falls.
  EXPECT_EQ(host.timeouts, (std::vector<int>{267, 167, 267, 267}));
  const std::vector<RecordingHost::Frame> expected = {{1000, true}, {1300, false}, {1567, true}};
  EXPECT_EQ(host.presents, expected);
  EXPECT_FALSE(TheScreen().cursor_wanted);
}

// The browser's page blinks the cursor itself: its waits never wake for it.
TEST_F(InputTest, AHostThatBlinksTheCursorItselfIsNeverWokenForIt) {
  class BlinkingHost : public RecordingHost {
   public:
    bool BlinksCursorItself() const override { return true; }
  } blinking;
  blinking.Install();
  ConsoleStartup();
  blinking.MouseMove(1, 1).MouseMove(2, 2).Key('k');
  EXPECT_EQ(GetKey(), 'k');
  EXPECT_EQ(blinking.timeouts, (std::vector<int>(3, platform::kWaitForever)));
  for (const RecordingHost::Frame& frame : blinking.presents) EXPECT_FALSE(frame.cursor_on);
}

TEST_F(InputTest, TypedTextArrivesAsCodePage437Keys) {
  host.Type("ñá¿€\n");
  std::vector<int> keys;
  for (int i = 0; i < 4; ++i) keys.push_back(GetKey());
  EXPECT_EQ(keys, (std::vector<int>{0xA4, 0xA0, 0xA8, 13}));  // € is not in code page 437
  EXPECT_EQ(host.PendingSteps(), 0u);
}

// What a window host posts for its typed text and key presses.
TEST_F(InputTest, WindowTextGivesPrintableKeysWithTheirScanCodesButNotAfterAChord) {
  platform::TypedText text;
  text.Post("aZ0 9\tñ");
  text.AfterKeyPress(true);  // Ctrl+X: the "x" that follows is its text
  text.Post("x");
  text.Post("b");  // only the one text after the chord is dropped
  text.AfterKeyPress(false);
  text.Post("c");
  std::vector<std::pair<int, int>> taken;
  while (const auto key = platform::TakeKey()) taken.push_back({key->character, key->scan});
  const std::vector<std::pair<int, int>> expected = {{'a', 0x1E}, {'Z', 0x2C}, {'0', 11},
                                                     {' ', 0x39}, {'9', 10},   {0xA4, 0},
                                                     {'b', 0x30}, {'c', 0x2E}};
  EXPECT_EQ(taken, expected);
}

TEST_F(InputTest, KeyActionsPostTheGameKeysAndLeaveTheWindowsOwnToTheHost) {
  using platform::KeyActionKind;
  EXPECT_EQ(platform::PostKeyAction({KeyActionKind::kKey, {0, 0x47}}), KeyActionKind::kKey);
  EXPECT_EQ(platform::PostKeyAction({KeyActionKind::kToggleFullscreen, {}}),
            KeyActionKind::kToggleFullscreen);
  EXPECT_EQ(platform::PostKeyAction({KeyActionKind::kTogglePalette, {}}),
            KeyActionKind::kTogglePalette);
  EXPECT_FALSE(platform::BreakPending());
  EXPECT_EQ(platform::PostKeyAction({KeyActionKind::kBreak, {}}), KeyActionKind::kBreak);
  EXPECT_TRUE(platform::BreakPending());
  const auto key = platform::TakeKey();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->scan, 0x47);
  EXPECT_FALSE(platform::KeyPending());
}

TEST_F(InputTest, ClockStepTakesEffectOnceTheInputBeforeItIsDelivered) {
  host.Clock(10, 0, 0, 0);  // nothing before it: at once
  EXPECT_EQ(host.Now().hour, 10);
  host.Key('a').Clock(11, 30, 0, 0).Key('b');
  EXPECT_EQ(host.Now().hour, 10);
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(host.Now().hour, 11);
  EXPECT_EQ(host.Now().minute, 30);
  EXPECT_EQ(GetKey(), 'b');
}

TEST_F(InputTest, WallClockStepsCountAsTimePassedUntilTheSteadyClockIsPinned) {
  host.SetClock(23, 59, 0, 0);
  const std::uint64_t start = host.TicksMs();
  host.Clock(0, 1, 0, 50);  // two minutes on, across midnight
  EXPECT_EQ(host.TicksMs() - start, 120'500u);
  TheScreen().mode = platform::DisplayMode::kGraphics;
  host.MouseMove(1, 1);
  platform::AwaitInput();  // a wait on the graphics screen takes no time
  EXPECT_EQ(host.TicksMs() - start, 120'500u);

  host.SetTicks(7'000);
  host.Clock(1, 0, 0, 0).Ticks(9'000).Clock(0, 0, 0, 0);
  EXPECT_EQ(host.TicksMs(), 9'000u);  // the wall clock alone, set back or on
  EXPECT_EQ(host.Now().hour, 0);
  ConsoleStartup();
  host.Key('a');
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(host.TicksMs(), 9'000u);  // nor does a wait move it
}

TEST_F(InputTest, RunningOutOfScriptSaysWhatTheGameWaitedFor) {
  ConsoleStartup();
  WriteText(std::string_view("Escribe tu nombre: "));
  try {
    GetKey();
    FAIL() << "GetKey returned with an empty script";
  } catch (const platform::ScriptExhausted& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("ran out"), std::string::npos) << message;
    EXPECT_NE(message.find("a key"), std::string::npos) << message;
    EXPECT_NE(message.find("Escribe tu nombre:"), std::string::npos) << message;
  }
  TheScreen().cursor_wanted = false;
  TheScreen().mode = platform::DisplayMode::kGraphics;
  try {
    MouseRead();
    FAIL() << "MouseRead returned with an empty script";
  } catch (const platform::ScriptExhausted& e) {
    EXPECT_NE(std::string(e.what()).find("the mouse (graphics screen)"), std::string::npos)
        << e.what();
  }
}

TEST_F(InputTest, ReactionIsAskedWhenTheScriptRunsOut) {
  int asked = 0;
  host.Key('1');
  host.OnScriptEnd([&](platform::ScriptedHost& h) {
    ++asked;
    if (asked == 1) h.Key('2');
    if (asked == 2) h.Clock(1, 2, 3, 4);  // not input: the script ends anyway
    return asked < 3;
  });
  EXPECT_EQ(GetKey(), '1');
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(GetKey(), '2');
  EXPECT_EQ(asked, 1);
  EXPECT_THROW(GetKey(), platform::ScriptExhausted);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(host.Now().hour, 1);
  EXPECT_THROW(GetKey(), platform::ScriptExhausted);
  EXPECT_EQ(asked, 3);
}

}  // namespace

// The one process reset: every module's state, dirtied, comes back as at the
// start of a process.
#include "game/process_reset.h"

#include <gtest/gtest.h>

#if defined(__unix__)
#include <sys/resource.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/config.h"
#include "platform/base/input.h"
#include "platform/base/key_targets.h"
#include "platform/base/keys.h"
#include "platform/base/narration.h"
#include "platform/base/screen.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/graphics/graphics.h"
#include "platform/mouse/mouse.h"
#include "platform/runtime/error_explanation.h"
#include "platform/runtime/runtime.h"
#include "platform/script/scripted_host.h"
#include "records/records_file.h"
#include "state/game_state.h"
#include "tests/support/game_run.h"

namespace {

using platform::MouseEventKind;
using platform::TheScreen;

TEST(ProcessReset, ClearsTheStateOfEveryModule) {
  test_support::ScratchDirectory scratch;
  platform::ScriptedHost host;
  ResetProcess();
  host.Install();
  const std::string built_in_directory(DriverDirectory());
  const int usual_lock_wait_ms = RecordsLockTimeout_ms();

  // Screen and console: text written in a colour, the cursor moved.
  ConsoleStartup();
  SetTextColor(4);
  MoveCursor(30, 10);
  WriteText(std::string_view("junk"));
  TheScreen().mode = platform::DisplayMode::kGraphics;
  TheScreen().Pixel(5, 5) = 9;
  // Graphics settings: a drawing colour and the stroked font last sought.
  SetDrawColor(3);
  SelectFont(kSansSerifFont, 0, 1);
  ASSERT_EQ(GraphicsErrorText(-8), "Font file not found (SANS.CHR)");
  // Input queues.
  platform::PostKey({'a', 0});
  platform::PostMouse({MouseEventKind::kPress, 1, 9, 9});
  platform::PostCloseRequest();
  platform::PostBreak();
  // Mouse.
  MouseShow();
  LeftDown = 1;
  MouseX = 17;
  // Keys on the boxes: one that answers them, selected, and a try told.
  const KeyTarget box{10, 10, 20, 20, '1', "x"};
  SetKeyTargets({&box, 1});
  ASSERT_TRUE(platform::TakeKeyForTargets(0, platform::keys::kScanDown));
  ASSERT_TRUE(platform::SelectionOutline());
  NarrateTry("Intento 1");
  // Run time: the seed, a failed operation, and a clock reading a later
  // steady-clock reading would move on from.
  RandomSeed = 77;
  IoResult = 5;
  host.SetClock(10, 0, 0, 0);
  std::uint16_t hour = 0, minute = 0, second = 0, hundredths = 0;
  ReadClock(hour, minute, second, hundredths);
  // Files: a fault hook that fails every open.
  platform::SetFileFaultHook([](platform::FileOp op) {
    platform::FileFault fault;
    if (op == platform::FileOp::kOpen) fault.error = 5;
    return fault;
  });
  // Records: the file left open and locked, as by a run that ended mid-save,
  // and a short lock wait.
  platform::SetFileFaultHook({});
  SetRecordsLockTimeout_ms(50);
  ASSERT_EQ(platform::RunToEnd([] {
              OpenRecordsFile();
              LockRecordsFile(RecordsLock::kExclusive);
            }),
            platform::kRunDidNotEnd);
  ASSERT_EQ(platform::LastConcern().kind, platform::ConcernKind::kFile);  // what a box would name
  platform::SetFileFaultHook([](platform::FileOp op) {
    platform::FileFault fault;
    if (op == platform::FileOp::kOpen) fault.error = 5;
    return fault;
  });
  // Driver directory and the game's record.
  SetDriverDirectoryForTests("/elsewhere/");
  Game.Attempt = 7;
  Game.PlayerName = "Eva";
  Game.QuitRequested = true;

  ResetProcess();
  host.Install();

  EXPECT_EQ(TheScreen().mode, platform::DisplayMode::kText);
  EXPECT_EQ(TheScreen().Pixel(5, 5), 0);
  EXPECT_EQ(TheScreen().Cell(29, 9).character, ' ');
  EXPECT_EQ(platform::ConsoleTranscriptUtf8(), "");
  WriteText(std::string_view("x"));
  EXPECT_EQ(TheScreen().Cell(0, 0).character, 'x') << "the cursor is back at the top left";
  EXPECT_EQ(TheScreen().Cell(0, 0).attribute, platform::TextCell{}.attribute);

  EXPECT_EQ(GraphicsErrorText(-8), "Font file not found (TRIP.CHR)");
  DrawRectangle(0, 0, 3, 3);
  EXPECT_EQ(TheScreen().Pixel(0, 0), 15) << "the drawing colour is white again";

  EXPECT_FALSE(platform::KeyPending());
  EXPECT_FALSE(platform::MouseEventPending());
  EXPECT_FALSE(platform::CloseRequested());
  EXPECT_FALSE(platform::BreakPending());
  EXPECT_EQ(platform::PointerNow().buttons, 0);

  EXPECT_FALSE(platform::SelectionOutline());
  EXPECT_FALSE(platform::TakeKeyForTargets('1', 0)) << "no box answers keys";
  platform::NarrateLastTry();
  EXPECT_EQ(host.NarrationLines().back(), "Todavía no hay intentos.");

  EXPECT_EQ(platform::PointerCounter(), -1);
  EXPECT_EQ(LeftDown, 0);
  EXPECT_EQ(MouseX, 0);

  EXPECT_EQ(RandomSeed, 0u);
  EXPECT_EQ(IoResult, 0);
  EXPECT_EQ(platform::LastConcern().kind, platform::ConcernKind::kNone);
  EXPECT_EQ(platform::LastConcern().path, "");
  host.SetTicks(host.TicksMs() + 5'000);
  host.SetClock(9, 0, 0, 0);
  ReadSteadyClock(hour, minute, second, hundredths);
  EXPECT_EQ(hour, 9) << "no clock reading left to move on from";
  EXPECT_EQ(second, 0);

  EXPECT_EQ(RecordsLockTimeout_ms(), usual_lock_wait_ms);
  // The fault hook is gone and the old handle with its lock dropped: the file
  // opens and locks at once.
  SetRecordsLockTimeout_ms(50);
  EXPECT_EQ(platform::RunToEnd([] {
              OpenRecordsFile();
              LockRecordsFile(RecordsLock::kExclusive);
              CloseRecordsFile();
            }),
            platform::kRunDidNotEnd);

  EXPECT_EQ(DriverDirectory(), built_in_directory);
  EXPECT_EQ(Game.Attempt, 0);
  EXPECT_EQ(Game.PlayerName, "");
  EXPECT_FALSE(Game.QuitRequested);
  ResetProcess();
}

TEST(ProcessReset, ClearsAScreenKeptByReferenceAcrossResets) {
  platform::Screen& kept = TheScreen();
  ResetProcess();
  // Drawn into only through the reference the first reset did not take back.
  kept.mode = platform::DisplayMode::kGraphics;
  kept.Pixel(platform::kScreenWidth - 1, platform::kScreenHeight - 1) = 12;
  kept.Cell(79, 24).character = 'z';
  kept.cursor_row = 24;
  ResetProcess();
  EXPECT_EQ(kept.mode, platform::DisplayMode::kText);
  EXPECT_EQ(kept.Pixel(platform::kScreenWidth - 1, platform::kScreenHeight - 1), 0);
  EXPECT_EQ(kept.Cell(79, 24).character, ' ');
  EXPECT_EQ(kept.cursor_row, 0);
}

#if defined(__unix__)
// The first reset of a fresh process writes none of the picture's pages, which
// it would only fault in to zero them again; a child process of its own, so
// that nothing of this one has handed the screen out yet.
TEST(ProcessReset, FirstResetOfAFreshProcessLeavesThePictureUntouched) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr long kPicturePages = platform::kScreenWidth * platform::kScreenHeight / 4096;
  EXPECT_EXIT(
      {
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        ResetProcess();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const long faults = after.ru_minflt - before.ru_minflt;
        std::fprintf(stderr, "page faults in the first reset: %ld\n", faults);
        std::_Exit(faults < kPicturePages / 2 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "page faults in the first reset");
}
#endif

}  // namespace

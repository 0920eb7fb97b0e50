// Tests of the best-players screen: its rows with the overwriting time column,
// the keys that end it, and what it does to "lista.dat".
#include "records/best_players.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/process_reset.h"
#include "platform/base/cp437.h"
#include "platform/base/keys.h"
#include "platform/base/screen.h"
#include "platform/console/console.h"
#include "platform/script/scripted_host.h"
#include "records/records_file.h"
#include "state/game_state.h"
#include "tests/records_tools/records_image.h"
#include "tests/support/game_run.h"
#include "tests/support/other_open.h"
#include "tests/support/text_screen.h"

namespace {

using records_image::Entry;
using records_image::Image;
using records_image::ReadFile;
using records_image::WriteFile;

using test_support::Row;

// Fixture that runs the screen against scripted keys and reads the result back from the emulated
// text screen, from Game and from the file. A test writes "lista.dat" first if it needs one, then
// queues its keys, then calls Show, which returns only once a step has ended the screen.
class BestPlayers : public ::testing::Test {
 protected:
  BestPlayers() { Fresh(); }

  // Also called between the cases of a single test, so that neither unread steps nor a
  // QuitRequested left by one case reaches the next.
  void Fresh() {
    owned_host = std::make_unique<platform::ScriptedHost>();
    ResetProcess();
    owned_host->Install();
    ConsoleStartup();
    // Set beforehand so that finding it false afterwards proves ShowBestPlayers cleared it.
    Game.ShowBestRequested = true;
  }
  platform::ScriptedHost& Host() { return *owned_host; }

  // Shows the screen; the test's steps must end it.
  void Show() { ShowBestPlayers(); }

  // Declared before the host, so it is built first and destroyed last; the constructor's call to
  // Fresh runs when both exist.
  test_support::ScratchDirectory scratch;
  std::unique_ptr<platform::ScriptedHost> owned_host;
};

TEST_F(BestPlayers, RowsShowNumberNameAndTimeOverwritingALongName) {
  // Times are packed values: the low five bits count two-second units, the next six minutes, then
  // hours. So 14 shows as 0:0:28, 399 = 12 * 32 + 15 as 0:12:30, and 2112 = 2048 + 2 * 32 as
  // 1:2:0. The eleventh entry, "Hidden", must not appear, as only ten are shown.
  WriteFile("lista.dat", Image({Entry("ABCDEFGHIJKLMNOPQRST", 14), Entry("Ana", 399),
                                Entry("Bernardo", 2112), Entry("", 31), Entry("x", 40),
                                Entry("x", 41), Entry("x", 42), Entry("x", 43), Entry("x", 44),
                                Entry(platform::Utf8ToCp437("Décimo"), 45), Entry("Hidden", 46)}));
  Host().Type("\n");
  Show();
  EXPECT_EQ(Row(1), std::string(29, ' ') + "LOS MEJORES JUGADORES");
  EXPECT_EQ(Row(2), std::string(80, '-'));
  EXPECT_EQ(Row(3), "");
  // Characters 1 to 10 of the name, the time from column 45, then characters 17 to 20.
  EXPECT_EQ(Row(4), std::string(29, ' ') + "1.-  ABCDEFGHIJ0:0:28QRST");
  EXPECT_EQ(Row(6), std::string(29, ' ') + "2.-  Ana       0:12:30");
  EXPECT_EQ(Row(8), std::string(29, ' ') + "3.-  Bernardo  1:2:0");
  // Seconds are not carried into minutes: 31 units show as 62 seconds.
  EXPECT_EQ(Row(10), std::string(29, ' ') + "4.-            0:0:62");
  EXPECT_EQ(Row(22),
            std::string(29, ' ') + "10.-  " + platform::Utf8ToCp437("Décimo") + "   0:1:26");
  for (int row = 5; row <= 23; row += 2) EXPECT_EQ(Row(row), "") << row;
  EXPECT_EQ(Row(24), "Oprime <Enter> para jugar, o <S> para salir del juego:");
  // The prompt's 54 characters end at column 54, so one blank cell separates them from the cursor.
  EXPECT_EQ(platform::TheScreen().cursor_column + 1, 56);
  EXPECT_EQ(platform::TheScreen().cursor_row + 1, 24);
  EXPECT_FALSE(Game.QuitRequested);
  EXPECT_FALSE(Game.ShowBestRequested);
}

TEST_F(BestPlayers, WithoutAFileTenEmptyEntriesAndAnEmptyFileCreated) {
  Host().Type("\n");
  Show();
  for (int n = 1; n <= 10; ++n) {
    const std::string number = std::to_string(n) + ".-  ";
    // Padding number and name to 15 characters puts the time at column 45 for "10." too. EmptyTime
    // has all 16 low bits set, which unpack to hour 31, minute 63 and second 31 * 2 = 62.
    EXPECT_EQ(Row(2 + 2 * n),
              std::string(29, ' ') + number + std::string(15 - number.size(), ' ') + "31:63:62");
  }
  ASSERT_TRUE(std::filesystem::exists("lista.dat"));
  // Opening creates the file, but the empty entries exist only in memory; nothing is stored.
  EXPECT_EQ(std::filesystem::file_size("lista.dat"), 0U);
}

struct KeyCase {
  const char* what;
  std::function<void(platform::ScriptedHost&)> keys;
  bool quits;
  // A trailing 'x' that stays queued shows that the screen stopped reading at the key that ended
  // it.
  std::size_t left;  // steps left unread
};

TEST_F(BestPlayers, EnterPlaysOnSLeavesOtherKeysIgnoredCodeByCode) {
  const KeyCase cases[] = {
      {"Enter", [](platform::ScriptedHost& h) { h.Key('\r').Key('x'); }, false, 1},
      {"s", [](platform::ScriptedHost& h) { h.Key('s').Key('x'); }, true, 1},
      {"S", [](platform::ScriptedHost& h) { h.Key('S'); }, true, 0},
      {"n, space and Esc first",
       [](platform::ScriptedHost& h) { h.Key('n').Key(' ').Key('\x1b').Key('\r'); }, false, 0},
      {"a letter that is not s", [](platform::ScriptedHost& h) { h.Key('T').Key('s'); }, true, 0},
      // Two-code keys: the second code counts on its own.
      {"Delete, whose scan code is S",
       [](platform::ScriptedHost& h) { h.ExtendedKey(platform::keys::kScanDelete).Key('x'); }, true,
       1},
      {"Ctrl+Left, whose scan code is s",
       [](platform::ScriptedHost& h) { h.ExtendedKey(platform::keys::kScanCtrlLeft).Key('x'); },
       true, 1},
      {"a scan code of 13", [](platform::ScriptedHost& h) { h.ExtendedKey(13).Key('x'); }, false,
       1},
      {"Home and F1 are ignored",
       [](platform::ScriptedHost& h) {
         h.ExtendedKey(platform::keys::kScanHome).ExtendedKey(platform::keys::kScanF1).Key('\r');
       },
       false, 0},
      {"the window's close", [](platform::ScriptedHost& h) { h.Close(); }, true, 0},
      {"an ignored key, then the close", [](platform::ScriptedHost& h) { h.Key('q').Close(); },
       true, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    c.keys(Host());
    Show();
    EXPECT_EQ(Game.QuitRequested, c.quits);
    EXPECT_FALSE(Game.ShowBestRequested);
    EXPECT_EQ(Host().PendingSteps(), c.left);
  }
}

TEST_F(BestPlayers, FileIsUnlockedWhileTheScreenWaitsAndNeverWritten) {
  const auto before = Image({Entry("Ana", 14)});
  WriteFile("lista.dat", before);
  bool other_could_lock = false;
  // Runs once the script has no steps left, that is while the screen is waiting for a key; the
  // Enter queued here then ends it.
  Host().OnScriptEnd([&](platform::ScriptedHost& h) {
    // Another game saving now must get its exclusive lock at once.
    test_support::OtherOpen other("lista.dat");
    other_could_lock = other.Lock(true, false);
    h.OnScriptEnd({});
    h.Key('\r');
    return true;
  });
  Show();
  EXPECT_TRUE(other_could_lock);
  // Compares the contents byte for byte, so a rewrite that altered the table or the file's length
  // would show.
  EXPECT_EQ(ReadFile("lista.dat").value(), before);
}

TEST_F(BestPlayers, ScreenWaitsForALockHeldByASave) {
  WriteFile("lista.dat", Image({Entry("Ana", 14)}));
  test_support::OtherOpen other("lista.dat");
  ASSERT_TRUE(other.Lock(true, true));
  // Shortens the wait from 5000 ms, since the other lock is held throughout and the screen has to
  // time out.
  SetRecordsLockTimeout_ms(200);
  Host().Key('\r');
  // The refused lock ends the run with code 5 through IoCheck, so the queued Enter plays no part
  // in the result.
  EXPECT_EQ(platform::RunToEnd([] { ShowBestPlayers(); }), 5);
  // The timeout is a process-wide variable, so the usual value is put back for whatever runs next.
  SetRecordsLockTimeout_ms(5000);
}

}  // namespace

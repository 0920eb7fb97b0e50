// Whole runs of the real main block on the scripted host: exit codes, screens and "lista.dat".
#include "tests/support/game_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "game/config.h"
#include "platform/base/cp437.h"
#include "platform/base/keys.h"
#include "platform/base/screen.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/mouse/mouse.h"
#include "platform/script/scripted_host.h"
#include "state/game_state.h"
#include "tests/support/scoring_oracle.h"

namespace {

using platform::ScriptedHost;
using platform::TheScreen;
using test_support::ClickAt;
using test_support::EnterTry;
using test_support::FeedbackCount;
using test_support::StoredEntry;

// Plays the program from title screen to exit code on a scripted host and checks what the player
// would see and what gets filed. A test queues the title answers, then hands OnScriptEnd a handler
// that is called when the queued steps run out; it looks at the screen, queues the next clicks,
// keys or clock changes and returns true. Handlers read the secret code straight from the shared
// Game state, so they can win or miss on purpose. Checks inside a handler count only if it ran,
// which is why stages, tries or dialogs are counted and compared after RunGame.
constexpr std::string_view kFinalPrompt =
    "Presiona <Enter> para continuar, o <G> para ver los ganadores ";

PegRow Filled(PegCode value) { return {value, value, value, value, value}; }

// A value that the code does not hold: five of it score nothing.
PegCode AbsentValue(const PegRow& code) {
  for (PegCode v = 0; v <= 8; ++v) {
    if (std::find(code.begin(), code.end(), v) == code.end()) return v;
  }
  // Not reached with a five-slot code: five slots hold at most five of the nine values 0 to 8, so
  // the loop finds an absent one.
  return NoPeg;
}

// A try that is not the code, different from try to try: the code turned by
// turn places, or five of an absent value when turning changes nothing.
PegRow WrongTry(const PegRow& code, int turn) {
  PegRow row{};
  for (int i = 0; i < SlotCount; ++i) {
    row[static_cast<std::size_t>(i)] = code[static_cast<std::size_t>((i + turn) % SlotCount)];
  }
  // A turn by 5 or 10 places gives the code back, since (i + 5) % 5 is i; without the swap the
  // fifth try of the loss test would win. A code of five equal values takes this way at any turn.
  return row == code ? Filled(AbsentValue(code)) : row;
}

bool NoDialogColourAnywhere() {
  // Searches the whole frame, so one leftover pixel of value 10 is enough to show that a dialog
  // was drawn or not fully cleared.
  const auto& pixels = TheScreen().pixels;
  return std::find(pixels.begin(), pixels.end(), 10) == pixels.end();
}

// Rows 23 and 24 read as one, for messages that wrap behind the final prompt.
std::string LastLines() {
  // Joined without a separator because the text runs on from column 80: the prompt's 62 characters
  // and the 22 of the mouse message make 84, so the last four land on row 24.
  return test_support::TextRow(TheScreen(), 23) + test_support::TextRow(TheScreen(), 24);
}

class GameRun : public test_support::WholeRun {};

TEST_F(GameRun, WonGameShowsTriesAndTimeAndTheListShowsTheNewEntry) {
  host.SetClock(10, 15, 20, 0);
  test_support::AnswerTitleScreen(host, "Ana");
  // Counts the handler's calls; the order of the screens tells which one is up. The first call
  // finds the board, the second the win dialog, the third the list.
  int stage = 0;
  host.OnScriptEnd([&](ScriptedHost& h) {
    const platform::Screen& screen = TheScreen();
    switch (stage++) {
      case 0:
        // A try that scores nothing comes first, so that the dialog has to show 2 tries and not 1.
        EnterTry(h, Filled(AbsentValue(Game.SecretCode)));
        EnterTry(h, Game.SecretCode);
        h.Clock(10, 15, 48, 0);  // the win, 28 seconds after the start
        return true;
      case 1:
        EXPECT_TRUE(test_support::DialogShown(screen));
        EXPECT_TRUE(
            test_support::ShowsStrokedText(screen, "TRIP.CHR", 0, 240, 140, "¡¡¡GANASTE!!!", 10));
        EXPECT_TRUE(test_support::ShowsStrokedText(screen, "SANS.CHR", 1, 135, 170,
                                                   "Resolviste el problema en   oportunidades", 10,
                                                   false));
        // The number of tries stands alone in the three-space gap.
        EXPECT_TRUE(test_support::ShowsStrokedText(screen, "SANS.CHR", 1, 358, 170, "2", 10));
        EXPECT_TRUE(test_support::ShowsStrokedText(screen, "SANS.CHR", 1, 135, 190, "Tiempo:", 10));
        EXPECT_TRUE(test_support::ShowsStrokedText(screen, "SANS.CHR", 1, 250, 190, "0:0:28", 10));
        EXPECT_FALSE(std::filesystem::exists("lista.dat"));  // filed after the dialog
        ClickAt(h, test_support::kBestPlayersButton);
        return true;
      case 2: {
        EXPECT_EQ(screen.mode, platform::DisplayMode::kText);
        EXPECT_EQ(test_support::TextRow(screen, 1).substr(29, 21), "LOS MEJORES JUGADORES");
        EXPECT_EQ(test_support::TextRow(screen, 4).substr(29, 8), "1.-  Ana");
        EXPECT_EQ(test_support::TextRow(screen, 4).substr(44, 7), "0:0:28 ");
        // A place without a winner still has its line: blank name and the time 31:63:62, the
        // largest that five bits of hours, six of minutes and five of two-second steps can hold.
        EXPECT_EQ(test_support::TextRow(screen, 6).substr(29, 24), "2.-            31:63:62 ");
        std::vector<StoredEntry> expected(11, {"", test_support::kEmptyRecordTime});
        // Times are filed in two-second units: 28 seconds are 14.
        expected[0] = {"Ana", 14};
        EXPECT_EQ(test_support::StoredEntries(), expected);
        // The first win writes the file to its full length although ten of its eleven entries are
        // still empty.
        EXPECT_EQ(std::filesystem::file_size("lista.dat"), 3120u);
        h.Key('S');
        return true;
      }
      default:
        ADD_FAILURE() << "the run went on after S on the list";
        return false;
    }
  });
  EXPECT_EQ(RunGame(), 0);
  // Proves that the three screens were really visited; a run that ended early would have skipped
  // their checks without a failure.
  EXPECT_EQ(stage, 3);
  EXPECT_EQ(TheScreen().mode, platform::DisplayMode::kText);
}

TEST_F(GameRun, TenTriesWithoutAWinShowTheLossDialogOnceAfterTheTenthFeedback) {
  int tries = 0;
  int dialogs = 0;
  PegRow last{};
  test_support::AnswerTitleScreen(host, "Ana");
  host.OnScriptEnd([&](ScriptedHost& h) {
    const platform::Screen& screen = TheScreen();
    // Asked first, because the same handler serves the boards and the dialog, and a try entered
    // over the dialog would spoil the count.
    if (test_support::DialogShown(screen)) {
      ++dialogs;
      EXPECT_EQ(tries, 10);
      // The attempt number has already moved past the last row when the loss is announced.
      EXPECT_EQ(Game.Attempt, 11);
      EXPECT_TRUE(test_support::ShowsStrokedText(screen, "TRIP.CHR", 0, 150, 140,
                                                 "¿Que quieres hacer?", 10));
      const FeedbackCount shown = test_support::ReadFeedback(screen, 10);
      // The expected pegs come from a separate reference scorer, not from the game's own counts,
      // so a scoring mistake cannot confirm itself.
      const test_support::ReferenceCount want = test_support::ReferenceScore(Game.SecretCode, last);
      EXPECT_TRUE(shown.well_formed);
      EXPECT_EQ(shown.blacks, want.blacks);
      EXPECT_EQ(shown.whites, want.whites);
      ClickAt(h, test_support::kLeaveButton);
      return true;
    }
    // Before the first try there is no feedback to read. From then on the handler checks the try
    // it entered on its previous call, kept in last.
    if (tries > 0) {
      // Each scored try's pegs stand beside its row before the next try starts.
      const FeedbackCount shown = test_support::ReadFeedback(screen, tries);
      const test_support::ReferenceCount want = test_support::ReferenceScore(Game.SecretCode, last);
      EXPECT_EQ(shown.blacks, want.blacks) << "try " << tries;
      EXPECT_EQ(shown.whites, want.whites) << "try " << tries;
    }
    // Turns run from 1 to 10; a turn of 0 would be the code itself.
    last = WrongTry(Game.SecretCode, tries + 1);
    EnterTry(h, last);
    ++tries;
    return true;
  });
  EXPECT_EQ(RunGame(), 0);
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(std::filesystem::exists("lista.dat"));
}

TEST_F(GameRun, WinOnTheTenthTryShowsTheWinDialogAloneAndFilesIt) {
  int tries = 0;
  int dialogs = 0;
  test_support::AnswerTitleScreen(host, "Ana");
  host.OnScriptEnd([&](ScriptedHost& h) {
    if (test_support::DialogShown(TheScreen())) {
      ++dialogs;
      EXPECT_TRUE(test_support::ShowsStrokedText(TheScreen(), "SANS.CHR", 1, 358, 170, "10", 10));
      ClickAt(h, test_support::kLeaveButton);
      return true;
    }
    ++tries;
    // tries is already counted up here, so calls one to nine enter wrong tries and the tenth
    // enters the code.
    EnterTry(h, tries < 10 ? WrongTry(Game.SecretCode, tries) : Game.SecretCode);
    return true;
  });
  EXPECT_EQ(RunGame(), 0);
  EXPECT_EQ(tries, 10);
  // One dialog in the whole run: the loss dialog must not follow the win although the tenth row is
  // used up.
  EXPECT_EQ(dialogs, 1);
  const auto entries = test_support::StoredEntries();
  ASSERT_EQ(entries.size(), 11u);
  EXPECT_EQ(entries[0].name, "Ana");
}

TEST_F(GameRun, QuitButtonMidTryEndsTheRunWithoutDialogOrFiling) {
  PegRow cut_short{};
  int boards = 0;
  test_support::AnswerTitleScreen(host, "Ana");
  host.OnScriptEnd([&](ScriptedHost& h) {
    if (++boards == 1) {
      EnterTry(h, Filled(AbsentValue(Game.SecretCode)));
      return true;
    }
    EXPECT_EQ(boards, 2);
    // One slot right, then the quit button: the try is still scored and drawn.
    const PegCode first = Game.SecretCode[0];
    // An empty slot is a legal part of the code and has its own button instead of a palette
    // square, so the click depends on what was drawn.
    ClickAt(h, first == EmptyPeg ? test_support::kEmptyButton : test_support::PaletteSquare(first));
    ClickAt(h, test_support::kQuitButton);
    cut_short = {first, NoPeg, NoPeg, NoPeg, NoPeg};
    return true;
  });
  EXPECT_EQ(RunGame(), 0);
  EXPECT_EQ(boards, 2);
  const FeedbackCount shown = test_support::ReadFeedback(TheScreen(), 2);
  // The single peg is the right value in the right place, one black. The four slots left at NoPeg
  // must add neither blacks nor whites.
  EXPECT_EQ(shown.blacks, 1);
  EXPECT_EQ(shown.whites, 0);
  EXPECT_EQ(Game.Guess, cut_short);
  EXPECT_TRUE(NoDialogColourAnywhere());
  EXPECT_FALSE(std::filesystem::exists("lista.dat"));
  // Shut-down put the pointer away and left graphics.
  EXPECT_EQ(platform::PointerCounter(), -1);
  EXPECT_EQ(TheScreen().mode, platform::DisplayMode::kText);
}

TEST_F(GameRun, ListFromTheTitleScreenThenEnterStartsAGameTimedFromItsOwnPass) {
  host.SetClock(9, 0, 0, 0);
  test_support::AnswerTitleScreen(host, "Eva", 'g');
  int stage = 0;
  host.OnScriptEnd([&](ScriptedHost& h) {
    const platform::Screen& screen = TheScreen();
    if (stage++ == 0) {
      EXPECT_EQ(screen.mode, platform::DisplayMode::kText);
      EXPECT_EQ(test_support::TextRow(screen, 4).substr(29, 24), "1.-            31:63:62 ");
      EXPECT_EQ(std::filesystem::file_size("lista.dat"), 0u);  // created empty, nothing written
      // Moves the clock on by five minutes while the list is up. A start time taken at the title
      // screen would still read 9:00, so the checks below tell the two apart.
      h.Clock(9, 5, 0, 42);
      h.Key('\r');
      return true;
    }
    // stage was counted up in the condition above, so 2 means the second call, the board after the
    // list.
    EXPECT_EQ(stage, 2);
    EXPECT_EQ(screen.mode, platform::DisplayMode::kGraphics);
    EXPECT_EQ(screen.Pixel(551, 2), 1);  // the board is drawn
    EXPECT_EQ(Game.StartTime.Hour, 9);
    EXPECT_EQ(Game.StartTime.Min, 5);
    EXPECT_EQ(Game.StartTime.Sec, 0);
    EXPECT_EQ(Game.Hundredths, 42);
    // The clock gives a time of day only: the date fields stay zero.
    EXPECT_EQ(Game.StartTime.Year + Game.StartTime.Month + Game.StartTime.Day, 0);
    EXPECT_EQ(Game.Attempt, 1);
    EXPECT_EQ(Game.PegY, 24);
    // The request made with "g" must be used up by now, or it would be carried into this game.
    EXPECT_FALSE(Game.ShowBestRequested);
    ClickAt(h, test_support::kQuitButton);
    return true;
  });
  EXPECT_EQ(RunGame(), 0);
  EXPECT_EQ(stage, 2);
}

TEST_F(GameRun, ListFromTheTitleScreenThenSEndsWithoutAGame) {
  test_support::AnswerTitleScreen(host, "Eva", 'G');
  int lists = 0;
  host.OnScriptEnd([&](ScriptedHost& h) {
    ++lists;
    EXPECT_EQ(test_support::TextRow(TheScreen(), 1).substr(29, 21), "LOS MEJORES JUGADORES");
    h.Key('s');
    return true;
  });
  EXPECT_EQ(RunGame(), 0);
  EXPECT_EQ(lists, 1);
  EXPECT_EQ(TheScreen().mode, platform::DisplayMode::kText);
  // The code is still in its zeroed starting state, which shows that leaving from the list skips
  // the setting up of a game.
  EXPECT_EQ(Game.SecretCode, (PegRow{0, 0, 0, 0, 0}));  // no code was ever drawn
  EXPECT_EQ(platform::PointerCounter(), -2);            // never shown, hidden at shut-down
}

TEST_F(GameRun, PlayAgainStartsAFreshBoardAndFilesEveryWinUnderTheOneName) {
  host.SetClock(11, 0, 0, 0);
  test_support::AnswerTitleScreen(host, "Luis");
  int stage = 0;
  host.OnScriptEnd([&](ScriptedHost& h) {
    const platform::Screen& screen = TheScreen();
    switch (stage++) {
      case 0:
        EnterTry(h, Game.SecretCode);
        h.Clock(11, 0, 28, 0);
        return true;
      case 1:
        // Sets the clock before the click, so that the second game starts at 11:01:00 and its time
        // does not include the first.
        h.Clock(11, 1, 0, 0);  // the next game starts here
        ClickAt(h, test_support::kPlayAgainButton);
        return true;
      case 2:
        // A cleared board: no peg, no feedback, no panel; the first try again.
        EXPECT_EQ(screen.Pixel(40 + 23, 24), 0);
        EXPECT_EQ(screen.Pixel(300 + 10, 24), 0);
        EXPECT_TRUE(NoDialogColourAnywhere());
        EXPECT_EQ(Game.Attempt, 1);
        EXPECT_EQ(Game.StartTime.Min, 1);
        // The first win is already in the file while the second board is up: filing happens
        // between the games, not at the end of the run.
        EXPECT_EQ(test_support::StoredEntries().at(0), (StoredEntry{"Luis", 14}));
        EnterTry(h, Filled(AbsentValue(Game.SecretCode)));
        EnterTry(h, Game.SecretCode);
        h.Clock(11, 1, 10, 0);
        return true;
      case 3:
        EXPECT_TRUE(test_support::ShowsStrokedText(screen, "SANS.CHR", 1, 250, 190, "0:0:10", 10));
        ClickAt(h, test_support::kLeaveButton);
        return true;
      default:
        return false;
    }
  });
  EXPECT_EQ(RunGame(), 0);
  const auto entries = test_support::StoredEntries();
  ASSERT_EQ(entries.size(), 11u);
  // The quicker win goes first although it was filed later and took two tries against one: 10
  // seconds are 5 units, 28 seconds are 14. The same name may stand twice.
  EXPECT_EQ(entries[0], (StoredEntry{"Luis", 5}));
  EXPECT_EQ(entries[1], (StoredEntry{"Luis", 14}));
  EXPECT_EQ(entries[2].time, test_support::kEmptyRecordTime);
}

TEST_F(GameRun, TitleScreenKeepsTheNameWholeAndWaitsForEnterOrG) {
  struct Case {
    const char* name;
    std::vector<platform::PcKey> keys;  // at the final prompt
    bool list;
  };
  using platform::PcKey;
  // Keys that mean nothing at the prompt ("x", a space, F1, "n") come before the one that counts,
  // so a prompt that accepted just any key would fail. The empty name has to pass as well.
  const std::vector<Case> cases = {
      {"", {{'\r', 0}}, false},
      {"Maximiliano Fernández",
       {{'x', 0}, {' ', 0}, {0, platform::keys::kScanF1}, {'\r', 0}},
       false},
      {"Eva", {{'n', 0}, {'g', 0}}, true},
      // A key without a character is tested code by code: Home and Ctrl+F10
      // send the scan codes of "G" and "g".
      {"Eva", {{0, platform::keys::kScanHome}}, true},
      {"Eva", {{0, platform::keys::kScanCtrlF10}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "name \"" << c.name << "\"");
    // The cases share one fixture, so the state and the script left by the case before must be
    // cleared first.
    test_support::StartFreshRun(host);
    host.Type(c.name).Type("\n");
    for (const PcKey key : c.keys) host.Key(key);
    bool saw_list = false;
    bool saw_board = false;
    host.OnScriptEnd([&](ScriptedHost& h) {
      EXPECT_EQ(Game.PlayerName, platform::Utf8ToCp437(c.name));
      // The title screen has been answered by now, so text mode can only mean the list.
      if (TheScreen().mode == platform::DisplayMode::kText) {
        saw_list = true;
        h.Key('S');
      } else {
        saw_board = true;
        ClickAt(h, test_support::kQuitButton);
      }
      return true;
    });
    EXPECT_EQ(RunGame(), 0);
    EXPECT_EQ(saw_list, c.list);
    // Both flags are checked, so a run that showed neither screen, or the two in turn, fails too.
    EXPECT_EQ(saw_board, !c.list);
  }
}

TEST_F(GameRun, NoMouseDriverIsReportedBehindTheLastPromptWithCode1) {
  host.SetPointerAnswers(false);
  test_support::AnswerTitleScreen(host, "Ana");
  EXPECT_EQ(RunGame(), 1);
  EXPECT_EQ(TheScreen().mode, platform::DisplayMode::kText);
  EXPECT_EQ(LastLines().substr(0, kFinalPrompt.size() + 22),
            std::string(kFinalPrompt) + "No hay mouse instalado");
  EXPECT_NE(platform::ConsoleTranscriptUtf8().find("No hay mouse instalado\n"), std::string::npos);
}

TEST_F(GameRun, NoPointerServiceEndsTheRunBeforeTheTitleScreen) {
  host.SetPointerService(false);
  test_support::AnswerTitleScreen(host, "Ana");
  const std::size_t steps = host.PendingSteps();
  EXPECT_EQ(RunGame(), 0);
  // The exit code is 0 here, as for a normal end, so the untouched script is what shows that the
  // run stopped before asking for a name.
  EXPECT_EQ(host.PendingSteps(), steps);  // not one key was read
  EXPECT_EQ(test_support::TextRow(TheScreen(), 1), std::string(80, ' '));
}

constexpr std::string_view kDriverMissing =
    "Error de graficas: Device driver file not found (EGAVGA.BGI)";

TEST_F(GameRun, DriverFileMissingAtStartEndsWithCode2) {
  // Works on a copy, because the driver file is deleted next and other tests need the original.
  // The returned path must end in a separator, as file names are appended to it directly.
  const std::string directory = test_support::CopyOfDriverDirectory(scratch.Path());
  std::filesystem::remove(directory + "EGAVGA.BGI");
  SetDriverDirectoryForTests(directory);
  test_support::AnswerTitleScreen(host, "Ana");
  EXPECT_EQ(RunGame(), 2);
  // Prompt and message are 62 + 60 = 122 characters, which fit in the two joined rows of 80.
  EXPECT_EQ(LastLines().substr(0, kFinalPrompt.size() + kDriverMissing.size()),
            std::string(kFinalPrompt) + std::string(kDriverMissing));
  EXPECT_NE(platform::ConsoleTranscriptUtf8().find(std::string(kDriverMissing) + "\n"),
            std::string::npos);
}

TEST_F(GameRun, NoDescriptorForTheDriverFileEndsWithCode2AndSaysSo) {
  test_support::AnswerTitleScreen(host, "Ana");
  // Every open fails with EMFILE while the hook is set, which the file layer turns into error 4.
  // The message must name that cause and not claim that the driver is missing.
  platform::SetFileFaultHook([](platform::FileOp op) {
    platform::FileFault fault;
    if (op == platform::FileOp::kOpen) fault.error = EMFILE;
    return fault;
  });
  const int code = RunGame();
  // Taken off before the checks, so that no later open meets the fault.
  platform::SetFileFaultHook({});
  EXPECT_EQ(code, 2);
  EXPECT_NE(platform::ConsoleTranscriptUtf8().find(
                "Error de graficas: Too many open files to load driver (EGAVGA.BGI)\n"),
            std::string::npos);
}

TEST_F(GameRun, DriverFileRemovedBetweenGamesEndsTheNextPassWithCode2) {
  const std::string directory = test_support::CopyOfDriverDirectory(scratch.Path());
  SetDriverDirectoryForTests(directory);
  test_support::AnswerTitleScreen(host, "Ana");
  int stage = 0;
  host.OnScriptEnd([&](ScriptedHost& h) {
    if (stage++ == 0) {
      EnterTry(h, Game.SecretCode);
    } else {
      // Deleted while the win dialog is up: the first game has already loaded its driver, so only
      // the next pass can notice.
      std::filesystem::remove(directory + "EGAVGA.BGI");
      ClickAt(h, test_support::kPlayAgainButton);
    }
    return true;
  });
  EXPECT_EQ(RunGame(), 2);
  EXPECT_EQ(stage, 2);
  EXPECT_NE(platform::ConsoleTranscriptUtf8().find(std::string(kDriverMissing) + "\n"),
            std::string::npos);
  EXPECT_EQ(test_support::StoredEntries().at(0).name, "Ana");  // filed before the next pass
  // Neither the pointer nor graphics was put away first.
  EXPECT_EQ(TheScreen().mode, platform::DisplayMode::kGraphics);
  // A count of 0 means the pointer is still shown; the test that quits in mid-try ends at -1 after
  // the hiding at shut-down.
  EXPECT_EQ(platform::PointerCounter(), 0);
}

// The window's close on every screen ends the run as leaving would.
enum class Where { kNameEntry, kFinalPrompt, kBoard, kWinDialog, kLossDialog, kList };

TEST_F(GameRun, AGamesTimeIsItsRealDurationWhenTheWallClockIsSteppedDuringIt) {
  struct Case {
    const char* name;
    platform::TimeOfDay start;
    platform::TimeOfDay end;  // the wall clock at the win
    std::uint64_t lasted_ms;  // on the steady clock
    const char* shown;
    std::int32_t filed;
  };
  // Filed times are differences of packed clock values: hours * 2048 + minutes * 32 + seconds / 2.
  // Within a minute that is exact, 30 seconds giving 15. Across midnight 23:59:50 packs to 49017
  // and 0:00:10 to 5; with a day of 24 * 2048 = 49152 added the difference is 140, read back as 4
  // minutes and 12 units, 0:4:24, for a game of 20 real seconds.
  const Case cases[] = {
      // Without the steady clock: 23:0:30, the midnight rule taking the clock set back for a day.
      {"daylight saving ends", {2, 30, 10, 0}, {1, 30, 40, 0}, 30'000, "0:0:30", 15},
      // Without it: 1:0:30.
      {"daylight saving starts", {1, 20, 0, 0}, {2, 20, 30, 0}, 30'000, "0:0:30", 15},
      // Deliberate (packed-difference): across the hour (and midnight) the packed
      // fields borrow, as always.
      {"across midnight", {23, 59, 50, 0}, {0, 0, 10, 0}, 20'000, "0:4:24", 140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::StartFreshRun(host);
    // Without this the 15 filed by an earlier case would stay ahead of the 140 of the last one,
    // and entries[0] would belong to the wrong game.
    std::filesystem::remove("lista.dat");
    host.SetClock(c.start.hour, c.start.minute, c.start.second, c.start.hundredths);
    host.SetTicks(1'000'000);
    test_support::AnswerTitleScreen(host, "Ana");
    bool dialog_seen = false;
    host.OnScriptEnd([&](ScriptedHost& h) {
      const platform::Screen& screen = TheScreen();
      if (!test_support::DialogShown(screen)) {
        EnterTry(h, Game.SecretCode);
        h.Clock(c.end.hour, c.end.minute, c.end.second, c.end.hundredths);
        // Wall clock and steady clock are set apart from each other: the first jumps to the
        // stepped time, the second moves on by the real duration.
        h.Ticks(1'000'000 + c.lasted_ms);
        return true;
      }
      dialog_seen = true;
      EXPECT_TRUE(test_support::ShowsStrokedText(screen, "SANS.CHR", 1, 250, 190, c.shown, 10));
      ClickAt(h, test_support::kLeaveButton);
      return true;
    });
    EXPECT_EQ(RunGame(), 0);
    EXPECT_TRUE(dialog_seen);
    const auto entries = test_support::StoredEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].time, c.filed);
  }
}

TEST_F(GameRun, ANameTypedWithLettersCodePage437LacksIsFiledWithoutTheirAccents) {
  test_support::AnswerTitleScreen(host, "Álvaro Núñez");
  host.OnScriptEnd([&](ScriptedHost& h) {
    if (test_support::DialogShown(TheScreen())) {
      ClickAt(h, test_support::kLeaveButton);
    } else {
      EnterTry(h, Game.SecretCode);
    }
    return true;
  });
  EXPECT_EQ(RunGame(), 0);
  // Only the capital Á has no place in the code page and becomes a plain A; the rest of the name
  // must keep its accents, both in the game and in the file.
  EXPECT_EQ(Game.PlayerName, platform::Utf8ToCp437("Alvaro Núñez"));
  const auto entries = test_support::StoredEntries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].name, "Alvaro Núñez");  // ú and ñ are code page 437's own
}

TEST_F(GameRun, KeysTypedOnTheBoardOrInADialogAreNotReadByTheList) {
  struct Case {
    const char* what;
    bool on_board;
    const char* keys;
  };
  // Read by the list, Enter would start another game and S end the run. In
  // the dialog S is its own "Salir", so there the list's other way to leave
  // stands for it: Delete, whose scan code is that of "S".
  const Case cases[] = {
      {"Enter then S on the board", true, "\rs"},
      {"S then Enter on the board", true, "s\r"},
      {"Enter then Delete in the dialog", false, "\rD"},
      {"Delete then Enter in the dialog", false, "D\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::StartFreshRun(host);
    test_support::AnswerTitleScreen(host, "Ana");
    int stage = 0;
    host.OnScriptEnd([&](ScriptedHost& h) {
      const platform::Screen& screen = TheScreen();
      switch (stage++) {
        case 0:
          // Queued ahead of the winning clicks, so the keys are pressed while the game is still
          // waiting for pegs.
          if (c.on_board) h.Key(c.keys[0]).Key(c.keys[1]);
          EnterTry(h, Game.SecretCode);
          return true;
        case 1:
          EXPECT_TRUE(test_support::DialogShown(screen));
          for (const char key : std::string_view(c.on_board ? "" : c.keys)) {
            if (key == 'D') {
              h.ExtendedKey(platform::keys::kScanDelete);
            } else {
              h.Key(key);
            }
          }
          ClickAt(h, test_support::kBestPlayersButton);
          return true;
        case 2:
          // The list is up and waits for a key of its own.
          EXPECT_EQ(screen.mode, platform::DisplayMode::kText);
          EXPECT_TRUE(test_support::TextScreenShows(screen, "LOS MEJORES JUGADORES"));
          // The list asks for the cursor while it waits for a key, so this shows that it did not
          // run on with a key typed earlier.
          EXPECT_TRUE(screen.cursor_wanted);
          h.Key('S');
          return true;
        default:
          ADD_FAILURE() << "the run went on after S on the list";
          return false;
      }
    });
    EXPECT_EQ(RunGame(), 0);
    // Board, dialog and list, once each. A leaked S would end the run after two calls, and a
    // leaked Enter would bring a new board in place of the list.
    EXPECT_EQ(stage, 3);
  }
}

TEST_F(GameRun, WindowClosedOnEachScreenEndsTheRunAsLeaving) {
  struct Case {
    Where where;
    const char* what;
    bool filed;
  };
  const std::array<Case, 6> cases = {{
      {Where::kNameEntry, "name entry", false},
      {Where::kFinalPrompt, "final prompt", false},
      {Where::kBoard, "board", false},
      {Where::kWinDialog, "win dialog", true},
      {Where::kLossDialog, "loss dialog", false},
      {Where::kList, "list", false},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::StartFreshRun(host);
    // Starts without a file, so that "Ana" from the win case cannot be taken for an entry of a
    // later case.
    std::filesystem::remove("lista.dat");
    bool closed_in_game = false;
    // The first two cases queue the close right behind their keys, so the run ends before the
    // handler is needed. The others get past the title screen and close from inside the handler.
    switch (c.where) {
      case Where::kNameEntry:
        host.Type("An").Close();
        break;
      case Where::kFinalPrompt:
        host.Type("Ana\n").Close();
        break;
      case Where::kList:
        test_support::AnswerTitleScreen(host, "Ana", 'G');
        break;
      default:
        test_support::AnswerTitleScreen(host, "Ana");
        break;
    }
    int tries = 0;
    host.OnScriptEnd([&](ScriptedHost& h) {
      const bool dialog = test_support::DialogShown(TheScreen());
      const bool text = TheScreen().mode == platform::DisplayMode::kText;
      // Must come before the check for an unexpected dialog or text screen below, which would
      // otherwise turn away the very screens to be closed. On the board tries == 1 is the second
      // call, when one peg has been chosen.
      if ((c.where == Where::kList && text) || (c.where == Where::kBoard && tries == 1) ||
          (dialog && (c.where == Where::kWinDialog || c.where == Where::kLossDialog))) {
        // Five blacks belong to the win dialog alone; on the other three screens the last score
        // must be something else.
        EXPECT_EQ(dialog && c.where == Where::kWinDialog, Game.Blacks == 5);
        closed_in_game = true;
        h.Close();
        return true;
      }
      if (dialog || text) return false;  // not where this case goes
      ++tries;
      if (c.where == Where::kBoard) {
        // One click leaves the try unfinished, so the script runs out again with the board still
        // waiting for pegs.
        ClickAt(h, test_support::PaletteSquare(3));  // and then the close, mid-try
      } else {
        // The win case enters the code at once; the loss case keeps entering wrong tries, turned
        // by 1 to 10 places, until its dialog appears.
        EnterTry(h,
                 c.where == Where::kWinDialog ? Game.SecretCode : WrongTry(Game.SecretCode, tries));
      }
      return true;
    });
    EXPECT_EQ(RunGame(), 0);
    const bool in_game = c.where != Where::kNameEntry && c.where != Where::kFinalPrompt;
    // Fails if a case never reached its screen, and also if the handler was able to close a run
    // that should have ended at the title screen.
    EXPECT_EQ(closed_in_game, in_game);
    if (!in_game) {
      EXPECT_EQ(TheScreen().mode, platform::DisplayMode::kText);
    }
    if (c.where == Where::kBoard) {
      EXPECT_TRUE(NoDialogColourAnywhere());
    }
    const auto entries = test_support::StoredEntries();
    // Closing on the win dialog still files the win, as leaving by its button does. The test for
    // an empty list comes first because entries[0] needs an entry.
    EXPECT_EQ(!entries.empty() && entries[0].name == "Ana", c.filed);
  }
}

}  // namespace

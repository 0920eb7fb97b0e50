// A player bot that sees only the picture and plays tries consistent with its feedback.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/base/screen.h"
#include "platform/script/scripted_host.h"
#include "state/game_state.h"
#include "tests/support/game_run.h"
#include "tests/support/scoring_oracle.h"

namespace {

using platform::ScriptedHost;
using test_support::StoredEntry;

constexpr int kValues = 9;
constexpr int kCodes = kValues * kValues * kValues * kValues * kValues;

PegRow Decode(int index) {
  PegRow row{};
  for (auto& slot : row) {
    slot = static_cast<PegCode>(index % kValues);
    index /= kValues;
  }
  return row;
}

// The bot's whole memory: what it played and what the picture answered.
struct Bot {
  std::vector<PegRow> candidates;
  PegRow last{};
  int tries = 0;
  int games = 0;
  int wins = 0;
  int games_in_run = 0;
  int games_per_run = 0;
  std::mt19937 rng;
  std::uint16_t hour = 8, minute = 0, second = 0;
  std::vector<StoredEntry> won;  // every win, as it must be filed
  std::string name;
  std::int32_t this_game_stamp_lower = 0;
  std::optional<StoredEntry> unchecked_win;  // filed once its dialog is left

  // The latest win is in the file, among positions 1 to 11.
  void CheckFiled() {
    if (!unchecked_win) return;
    const auto stored = test_support::StoredEntries();
    EXPECT_NE(std::find(stored.begin(), stored.end(), *unchecked_win), stored.end())
        << unchecked_win->name << " " << unchecked_win->time << " was not filed";
    unchecked_win.reset();
  }

  void NewGame() {
    candidates.clear();
    candidates.reserve(kCodes);
    for (int i = 0; i < kCodes; ++i) candidates.push_back(Decode(i));
    tries = 0;
  }

  // The packed difference that the game files, for a game within one hour.
  static std::int32_t Packed(int h, int m, int s) { return h * 2048 + m * 32 + s / 2; }

  void Advance(int seconds) {
    int total = hour * 3600 + minute * 60 + second + seconds;
    hour = static_cast<std::uint16_t>(total / 3600);
    minute = static_cast<std::uint16_t>(total / 60 % 60);
    second = static_cast<std::uint16_t>(total % 60);
  }

  bool React(ScriptedHost& host) {
    const platform::Screen& screen = platform::TheScreen();
    CheckFiled();
    if (test_support::DialogShown(screen)) {
      // The panel may hide the winning row: the dialog itself tells a win, by
      // the time it shows.
      const bool won_now = static_cast<bool>(
          test_support::ShowsStrokedText(screen, "SANS.CHR", 1, 135, 190, "Tiempo:", 10));
      EXPECT_TRUE(won_now || tries == TryCount) << "a dialog after try " << tries;
      ++games;
      ++games_in_run;
      if (won_now) {
        ++wins;
        won.push_back({name, Packed(hour, minute, second) - this_game_stamp_lower});
        unchecked_win = won.back();
      }
      // Every game starts at a fresh time of day.
      Advance(std::uniform_int_distribution<int>(1, 90)(rng));
      host.Clock(hour, minute, second, 0);
      this_game_stamp_lower = Packed(hour, minute, second);
      NewGame();
      test_support::ClickAt(host, games_in_run < games_per_run ? test_support::kPlayAgainButton
                                                               : test_support::kLeaveButton);
      return true;
    }
    if (tries > 0) {
      const auto seen = test_support::ReadFeedback(screen, tries);
      EXPECT_TRUE(seen.well_formed) << "try " << tries;
      EXPECT_LT(seen.blacks, 5) << "a win without its dialog";
      std::erase_if(candidates, [&](const PegRow& code) {
        return test_support::ReferenceScore(code, last) !=
               test_support::ReferenceCount{seen.blacks, seen.whites};
      });
    }
    if (candidates.empty()) {
      ADD_FAILURE() << "no code fits what the picture showed";
      return false;
    }
    last = candidates.front();
    test_support::EnterTry(host, last);
    Advance(std::uniform_int_distribution<int>(2, 40)(rng));
    host.Clock(hour, minute, second, 0);
    ++tries;
    return true;
  }
};

TEST(Bot, WinsMostGamesAndTheFileKeepsTheTenBestInOrder) {
  test_support::ScratchDirectory scratch;
  platform::ScriptedHost host;
  Bot bot;
  bot.rng.seed(7);
  bot.games_per_run = 5;
  constexpr int kRuns = 10;
  for (int run = 0; run < kRuns; ++run) {
    test_support::StartFreshRun(host);
    bot.name = "Bot " + std::to_string(run + 1);
    bot.games_in_run = 0;
    bot.NewGame();
    // The clock seeds the generator, so each run has its own codes.
    bot.hour = static_cast<std::uint16_t>(8 + run);
    bot.minute = static_cast<std::uint16_t>(7 * run % 60);
    bot.second = static_cast<std::uint16_t>(13 * run % 60);
    host.SetClock(bot.hour, bot.minute, bot.second, static_cast<std::uint16_t>(11 * run % 100));
    bot.this_game_stamp_lower = Bot::Packed(bot.hour, bot.minute, bot.second);
    test_support::AnswerTitleScreen(host, bot.name);
    host.OnScriptEnd([&bot](ScriptedHost& h) { return bot.React(h); });
    ASSERT_EQ(platform::RunToEnd([] { MainBlock(); }), 0) << "run " << run + 1;
    bot.CheckFiled();
  }
  ResetDriverDirectory();

  RecordProperty("wins", bot.wins);
  RecordProperty("games", bot.games);
  EXPECT_EQ(bot.games, kRuns * bot.games_per_run);
  EXPECT_GE(bot.wins, bot.games * 9 / 10);
  // The ten best of all wins, best first; among equal times the file's order
  // is the sort's, so compare the times and check each entry is a real win.
  std::vector<std::int32_t> times;
  for (const auto& entry : bot.won) times.push_back(entry.time);
  std::sort(times.begin(), times.end());
  times.resize(std::min<std::size_t>(times.size(), 10));
  const auto stored = test_support::StoredEntries();
  ASSERT_EQ(stored.size(), 11u);
  for (std::size_t p = 0; p < times.size(); ++p) {
    EXPECT_EQ(stored[p].time, times[p]) << "position " << p + 1;
    EXPECT_NE(std::find(bot.won.begin(), bot.won.end(), stored[p]), bot.won.end())
        << stored[p].name << " " << stored[p].time << " is no win";
  }
}

}  // namespace
